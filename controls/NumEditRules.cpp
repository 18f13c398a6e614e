/*
 * Turns text into numbers and back and decides what a typed key may do, with no widget involved.
 * The filter passes a key through steps that share one text state: a step may swap the key, drop
 * it by returning null, or edit text and caret so that the key, typed afterwards by the caller,
 * lands in the right place. Formatted text can be parsed back, since parsing skips thousands
 * separators.
 */
#include "controls/NumEditRules.h"

#include "platform/db/NumberFormat.h"

#include <algorithm>

namespace controls {

namespace {
constexpr char16_t copyKey = 3, backspaceKey = 8, pasteKey = 22, cutKey = 24;
}

NumEditRules::NumEditRules(int decimals, const db::FormatSettings &settings)
    : digits(std::clamp(decimals, 0, 255)), format(settings)
{
}

double NumEditRules::ParseValue(const QString &text) const
{
    QString number = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar character : text) {
        if (character == format.decimalSeparator) {
            if (!separatorSeen) {
                number += QLatin1Char('.');
                separatorSeen = true;
            }
        } else if (character >= QLatin1Char('0') && character <= QLatin1Char('9')) {
            number += character;
        }
    }
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    double value = number.toDouble();
    if (number != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

QString NumEditRules::FixedFormat(double value) const
{
    const QString pattern = digits > 0 ? QStringLiteral("0.") + QString(digits, QLatin1Char('0')) : QStringLiteral("0");
    return db::formatNumber(value, pattern, format);
}

QString NumEditRules::NumberFormat(double value) const
{
    const QString pattern = digits > 0 ? QStringLiteral("#,##0.") + QString(digits, QLatin1Char('0')) : QStringLiteral("#,##0");
    return db::formatNumber(value, pattern, format);
}

KeyDecision NumEditRules::filter(QChar key, NumEditText &state) const
{
    KeyDecision decision;
    key = FilterKey(key, state, decision.beep);
    if (!key.isNull() && key == QLatin1Char('-'))
        key = ToggleSign(key, state);
    if (!key.isNull() && key == format.decimalSeparator)
        key = PlaceDecimalSeparator(key, state);
    // Backspace adds no digit; sent through the limit it would be refused with a beep at the end
    // of "12,34" with 2 decimals.
    if (!key.isNull() && key != QChar(backspaceKey))
        key = LimitDecimals(key, state, decision.beep);
    decision.key = key;
    return decision;
}

// A 3 typed in front of "-5" would give "3-5", which ParseValue reads as 35; so with the caret
// there and nothing selected, only the minus key passes.
QChar NumEditRules::FilterKey(QChar key, const NumEditText &state, bool &beep) const
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = format.decimalSeparator;
    const bool allowed = key == QChar(copyKey) || key == QChar(backspaceKey) || key == QChar(pasteKey)
                         || key == QChar(cutKey) || key == QLatin1Char(',') || key == QLatin1Char('-')
                         || key == QLatin1Char('.') || key == format.decimalSeparator
                         || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    // Nothing may be typed in front of the minus sign; the separator needs decimals.
    const bool inFrontOfSign = ParseValue(state.text) < 0 && state.selectionStart == 0
                               && state.selectionLength == 0 && key != QLatin1Char('-');
    const bool separatorWithoutDecimals = key == format.decimalSeparator && digits == 0;
    if (!allowed || inFrontOfSign || separatorWithoutDecimals) {
        beep = true;
        return {};
    }
    return key;
}

QChar NumEditRules::ToggleSign(QChar key, NumEditText &state) const
{
    // A minus that replaces the whole text or starts an empty one is typed as a character;
    // otherwise the sign is edited into the text and the key dropped.
    if (state.wholeSelected())
        return key;
    const int caret = state.selectionStart;
    const int lengthBefore = int(state.text.size());
    const double value = ParseValue(state.text);
    if (value > 0)
        state.text.prepend(QLatin1Char('-'));
    else if (value < 0)
        state.text.remove(0, 1);
    // The caret keeps its place among the digits: "12" with caret 1 becomes "-12" with caret 2.
    // Removing the sign with the caret at 0 would give -1, hence the lower bound.
    state.selectionStart = std::max(0, caret + int(state.text.size()) - lengthBefore);
    state.selectionLength = 0;
    return {};
}

QChar NumEditRules::PlaceDecimalSeparator(QChar key, NumEditText &state) const
{
    // The caret place just behind the separator, or 0 when there is none.
    const int position = int(state.text.indexOf(format.decimalSeparator)) + 1;
    const int length = int(state.text.size());
    if (position > 0 && !state.wholeSelected()) {
        state.selectionStart = position;
        state.selectionLength = 0;
        return {};
    }
    // Leaves at most the allowed decimals behind the new separator: with 2 decimals and caret 1 in
    // "12345", the text is cut to "123" and the key then makes "1,23".
    if (position == 0 && !state.wholeSelected() && state.selectionStart + digits < length) {
        state.text.truncate(state.selectionStart + digits);
        state.selectionLength = 0;
    }
    return key;
}

QChar NumEditRules::LimitDecimals(QChar key, NumEditText &state, bool &beep) const
{
    const int position = int(state.text.indexOf(format.decimalSeparator)) + 1;
    const int length = int(state.text.size());
    if (position > 0 && state.selectionStart >= position && length - position >= digits
        && state.selectionLength == 0) {
        // The decimals are full. In front of the last one, that digit makes room: with 2 decimals,
        // 5 typed at caret 3 of "12,34" gives "12,53". At the end the key is refused.
        if (state.selectionStart < length) {
            state.text.chop(1);
            return key;
        }
        beep = true;
        return {};
    }
    return key;
}

bool NumEditRules::CheckRange(double value, double minimum, double maximum)
{
    // A single zero bound still counts: 0 to 100 refuses -1.
    if (minimum == 0 && maximum == 0)
        return true;
    return minimum <= value && value <= maximum;
}

} // namespace controls
