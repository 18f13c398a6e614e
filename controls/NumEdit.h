#pragma once
#include "controls/NumEditRules.h"
#include "platform/ui/Control.h"

#include <QLineEdit>

namespace controls {

enum class TAlignment { LeftJustify, RightJustify, Center };

// The numeric edit box. It holds a number, always read from its text: while focused the user edits
// plain fixed-point text under a key filter (refused keys beep); while not focused it paints the
// number with Decimals() fractional digits and, with ShowSeparator(), thousands separators. On
// leaving, a range set by MinValue/MaxValue is enforced: out of range, OnOutOfRange runs (or the
// beep sounds), the text is selected and the focus stays. Separators come from
// db::FormatSettings::current().
class TNumEdit : public ui::Control<QLineEdit> {
    Q_OBJECT
public:
    TNumEdit(const QString &name, QWidget *parent);

    TAlignment Alignment() const { return FAlignment; }
    // Changes where the text sits; a focused control then has its whole text selected.
    void SetAlignment(TAlignment value);
    int Decimals() const { return FDecimals; }
    // Sets the fractional digits (0 to 255) and rewrites the text from the current number.
    void SetDecimals(int value);
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }

    // The number the text holds (0 for a text equal to the control's name).
    double Value() const;
    // Rewrites the text as the fixed format of value (firing onChange when it changes); a focused
    // control then has its whole text selected.
    void SetValue(double value);

    // The text the unfocused control paints.
    QString paintedText() const;

    // Called when the range check on leaving fails; without it the default beep sounds.
    std::function<void()> OnOutOfRange;
    // Called after every change of the text.
    std::function<void()> onChange;

protected:
    void entering() override;
    bool exitAllowed() override;
    void filterKey(QChar &key) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NumEditRules rules() const;
    bool CheckRange();
    bool fitsInBox(const QString &text) const;

    TAlignment FAlignment = TAlignment::RightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool focusedByMouse = false;
    bool takingFocusBack = false;
};

} // namespace controls
