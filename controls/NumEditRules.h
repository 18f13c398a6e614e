#pragma once
#include "platform/db/FormatSettings.h"

#include <QChar>
#include <QString>

namespace controls {

// The text of a numeric edit with its selection, as the key filter sees it: selectionStart is the
// caret when nothing is selected (characters in front of it).
struct NumEditText {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;

    // True when the selection covers the whole text; also for an empty text with no selection.
    bool wholeSelected() const { return selectionStart == 0 && selectionLength == text.size(); }
};

// What the key filter decided: the key the edit then types (null for none) and whether the refusal
// beeps.
struct KeyDecision {
    QChar key;
    bool beep = false;
};

// The numeric edit's decisions, without a widget: parsing, formatting and the key filter. Separators
// come from the settings given.
class NumEditRules {
public:
    NumEditRules(int decimals, const db::FormatSettings &settings);

    int decimals() const { return digits; }

    // Reads any text as a number and never fails: digits and the first decimal separator count,
    // every other character is skipped, and a leading "-" negates a non-zero result.
    double ParseValue(const QString &text) const;
    // The number rounded to decimals() fractional digits, without thousands separators
    // (FixedFormat) or with them (NumberFormat); a value that rounds to zero has no sign.
    QString FixedFormat(double value) const;
    QString NumberFormat(double value) const;

    // Runs the filter steps on a typed character, in order: FilterKey, ToggleSign,
    // PlaceDecimalSeparator, LimitDecimals. state is changed in place where a step edits the text
    // or moves the caret; the decision tells the key to type and whether to beep.
    KeyDecision filter(QChar key, NumEditText &state) const;

    // True when no range is set (both bounds 0) or minimum <= value <= maximum.
    static bool CheckRange(double value, double minimum, double maximum);

private:
    QChar FilterKey(QChar key, const NumEditText &state, bool &beep) const;
    QChar ToggleSign(QChar key, NumEditText &state) const;
    QChar PlaceDecimalSeparator(QChar key, NumEditText &state) const;
    QChar LimitDecimals(QChar key, NumEditText &state, bool &beep) const;

    int digits;
    db::FormatSettings format;
};

} // namespace controls
