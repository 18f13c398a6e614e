/*
 * Reads translation sections into one name-to-text table per language and looks texts up in the
 * selected one. Loading does not activate the localizer; setActive() does that separately.
 */
#include "platform/ui/Localizer.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

namespace ui {

Localizer &Localizer::main()
{
    static Localizer localizer;
    return localizer;
}

void Localizer::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2")
                                     .arg(path, file.errorString()).toStdString());
    // The file is parsed into locals, and the members are replaced only after the last check, so a
    // throw leaves the loaded texts alone.
    QStringList names;
    QList<QHash<QString, QString>> sections;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            names.append(line.mid(1, line.size() - 2).trimmed());
            sections.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before the first section, without "=" or with nothing before it are skipped. Only
        // the name is trimmed around "=": "OK = Sim" stores " Sim" under "OK". A repeated name
        // keeps its last text.
        if (equals > 0 && !sections.isEmpty())
            sections.last().insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    if (names.isEmpty())
        throw std::runtime_error(QStringLiteral("O arquivo de tradução %1 não define nenhum idioma").arg(path).toStdString());
    languageNames = names;
    texts = sections;
    selected = 0;
}

void Localizer::setLanguageIndex(int index)
{
    // With three languages, 7 selects index 2 and -1 selects 0.
    selected = texts.isEmpty() ? 0 : std::clamp(index, 0, int(texts.size()) - 1);
}

void Localizer::clear()
{
    languageNames.clear();
    texts.clear();
    selected = 0;
    isActive = false;
}

QString Localizer::text(const QString &name, const QString &builtIn) const
{
    if (!isActive || selected >= texts.size())
        return builtIn;
    return texts[selected].value(name, builtIn);
}

} // namespace ui
