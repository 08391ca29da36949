#pragma once

#include "platform/profile/inifile.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <optional>

// The settings file beside the executable: its name, the reading rules for integers
// and yes/no values, and the program's load and save. Each operation opens the file
// for itself and keeps nothing; a write that fails raises "Ne peut écrire dans" with
// the file's full path. A copy installed in a folder of another user that this user
// cannot write keeps a per-user file of the same name in the user's configuration
// folder, and reads the file beside the executable until that one exists.
class Settings
{
public:
    // What the load gives the main window and the save takes from it.
    struct Stored
    {
        bool informations = true;
        QPoint position;
    };

    // Where the settings are kept, and the file read while that one is missing.
    struct Place
    {
        QString file;
        QString shared;
    };

    // The executable's path with its extension replaced by ".INI", or ".INI" appended.
    static QString pathFor(const QString &executablePath);
    static Place placeFor(const QString &executablePath);
    static Place place();
    // The file in use for this program.
    static QString path();
    // Decimal, or hexadecimal after "$" or "0x", in 32 bits; nothing when unreadable.
    static std::optional<qint32> parseInteger(QByteArrayView text);

    // Stamps the version, then reads the tooltip switch (on when missing or unreadable,
    // the designed state) and the position (0, 0 when missing).
    static Stored load();
    static void save(const Stored &stored);

    explicit Settings(const QString &fileName) : m_file(fileName) {}
    explicit Settings(const Place &place) : m_file(place.file, place.shared) {}

    QString fileName() const { return m_file.fileName(); }
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;
    qint32 readInteger(const QByteArray &section, const QByteArray &key, qint32 defaultValue) const;
    bool readBool(const QByteArray &section, const QByteArray &key, bool defaultValue) const;
    void writeString(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    void writeInteger(const QByteArray &section, const QByteArray &key, qint32 value);
    void writeBool(const QByteArray &section, const QByteArray &key, bool value);
    void eraseSection(const QByteArray &section);

private:
    void check(bool written) const;

    IniFile m_file;
};
