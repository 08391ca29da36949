#pragma once

#include "platform/profile/inieditor.h"

#include <QByteArray>
#include <QString>

// A settings file read and edited through IniEditor. Nothing is cached: every call goes
// to the file, and every change saves the whole file through CrashSafeSave, so that a
// crash leaves the old file or the new one.
//
// A per-user copy of a shared file names both: until the copy exists, reads come from
// the shared file, and the first write makes the copy's folder and starts from the
// shared file's contents.
class IniFile
{
public:
    enum { ReadBufferSize = IniEditor::ReadBufferSize };

    explicit IniFile(const QString &fileName, const QString &sharedFile = QString())
        : m_fileName(fileName), m_sharedFile(sharedFile)
    {
    }

    QString fileName() const { return m_fileName; }

    // The value of the key, or the default when the file, the section or the key is
    // missing or the file cannot be read.
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;
    // Creates the file, the section or the key where missing; replaces an existing value.
    bool writeString(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    // Removes every section of that name with all its keys.
    bool eraseSection(const QByteArray &section);

private:
    QString m_fileName;
    QString m_sharedFile;
};
