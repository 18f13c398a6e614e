// The numeric edit's rules without a widget: ParseValue reads any text, formatting what it read
// is stable, and the key filter keeps the selection inside the text, lets through only the keys
// the edit accepts, never makes a second decimal separator and never more decimals than allowed.
// Input: decimals, separators, selection start and length, then the starting text and, after the
// first line break, the keys typed one after another (as the widget types what the filter lets
// through, in a box that holds a few dozen characters).
#include "FuzzTarget.h"

#include "controls/NumEditRules.h"

#include <cmath>

namespace {

constexpr char16_t copyKey = 3, backspaceKey = 8, pasteKey = 22, cutKey = 24;
constexpr qsizetype boxCharacters = 64;

db::FormatSettings separators(uint8_t choice)
{
    static const char16_t pairs[][2] = {{u',', u'.'}, {u'.', u','}, {u',', u' '}, {u'.', u'\''}};
    db::FormatSettings settings;
    settings.decimalSeparator = QChar(pairs[choice % 4][0]);
    settings.thousandSeparator = QChar(pairs[choice % 4][1]);
    return settings;
}

qsizetype decimalsTyped(const QString &text, QChar separator)
{
    const qsizetype position = text.indexOf(separator);
    return position < 0 ? 0 : text.size() - position - 1;
}

void checkFormatting(const controls::NumEditRules &rules, const QString &text)
{
    const double value = rules.ParseValue(text);
    require(!std::isnan(value), "ParseValue never gives NaN");
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return;
    const QString fixed = rules.FixedFormat(value);
    require(rules.FixedFormat(rules.ParseValue(fixed)) == fixed, "a formatted value reads back to the same text");
    require(rules.ParseValue(rules.NumberFormat(value)) == rules.ParseValue(fixed),
            "thousands separators do not change the value read back");
}

void type(QChar key, controls::NumEditText &state)
{
    if (key == QChar(backspaceKey)) {
        if (state.selectionLength > 0) {
            state.text.remove(state.selectionStart, state.selectionLength);
        } else if (state.selectionStart > 0) {
            state.text.remove(state.selectionStart - 1, 1);
            --state.selectionStart;
        }
    } else if (key == QChar(cutKey)) {
        state.text.remove(state.selectionStart, state.selectionLength);
    } else if (key.isPrint()) {
        state.text.replace(state.selectionStart, state.selectionLength, key);
        ++state.selectionStart;
    } else {
        return;
    }
    state.selectionLength = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const db::FormatSettings settings = separators(data[1]);
    const controls::NumEditRules rules(data[0], settings);
    const QString input = fuzzText(data + 4, size - 4);
    const qsizetype lineBreak = input.indexOf(u'\n');
    controls::NumEditText state;
    state.text = input.left(lineBreak < 0 ? input.size() : lineBreak).left(boxCharacters);
    const QString keys = lineBreak < 0 ? QString() : input.mid(lineBreak + 1);
    state.selectionStart = int(data[2] % (state.text.size() + 1));
    state.selectionLength = int(data[3] % (state.text.size() - state.selectionStart + 1));

    checkFormatting(rules, input);
    checkFormatting(rules, state.text);
    for (const QChar typed : keys) {
        const qsizetype separatorsBefore = state.text.count(settings.decimalSeparator);
        const bool decimalsWithinLimit = decimalsTyped(state.text, settings.decimalSeparator) <= rules.decimals();
        const controls::KeyDecision decision = rules.filter(typed, state);
        require(state.selectionStart >= 0 && state.selectionLength >= 0
                    && state.selectionStart + state.selectionLength <= state.text.size(),
                "the selection stays inside the text");
        const QChar key = decision.key;
        require(key.isNull() || key == settings.decimalSeparator || key == u'-' || (key >= u'0' && key <= u'9')
                    || key == QChar(copyKey) || key == QChar(backspaceKey) || key == QChar(pasteKey) || key == QChar(cutKey),
                "only the keys of a number pass the filter");
        require(!key.isNull() || decision.beep || typed == u'-' || typed == settings.decimalSeparator || typed == u','
                    || typed == u'.',
                "a refused key beeps unless it was handled (sign or separator)");
        if (!key.isNull() && state.text.size() < boxCharacters)
            type(key, state);
        if (separatorsBefore <= 1)
            require(state.text.count(settings.decimalSeparator) <= 1, "typing never makes a second decimal separator");
        if (decimalsWithinLimit)
            require(decimalsTyped(state.text, settings.decimalSeparator) <= rules.decimals(),
                    "typing never makes more decimals than allowed");
    }
    checkFormatting(rules, state.text);
    return 0;
}
