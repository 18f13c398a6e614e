#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace ui {

// Replaces the built-in texts of the component pack (grid, date edit) with the texts of a
// translation file. The file is an INI text in UTF-8: one section per language, in file order,
// holding NAME=TEXT lines. Until a file is loaded and the localizer activated, text() gives the
// built-in texts.
class Localizer {
public:
    // The localizer the module's controls ask.
    static Localizer &main();

    // Reads the file. Throws std::runtime_error with a readable message when it cannot be opened
    // or holds no language section; the localizer is then left as it was.
    void loadFromFile(const QString &path);
    const QStringList &languages() const { return languageNames; }
    // Selects the language at index (from 0), limited to the last language of the file.
    void setLanguageIndex(int index);
    int languageIndex() const { return selected; }
    void setActive(bool on) { isActive = on; }
    bool active() const { return isActive; }
    // Forgets the file and deactivates.
    void clear();

    // The text for name in the selected language, or builtIn while inactive or when the file has
    // no such text.
    QString text(const QString &name, const QString &builtIn) const;

private:
    QStringList languageNames;
    QList<QHash<QString, QString>> texts;
    int selected = 0;
    bool isActive = false;
};

} // namespace ui
