#pragma once

#include <QString>

// The per-user store of a program installed in a protected folder: a folder that another
// user owns and that this user cannot write (/usr/bin for an ordinary user) keeps no file
// of this user, so the file lives in the user's configuration folder instead.
namespace UserConfigStore {

// True for a folder that belongs to another user and that this user may not write.
bool isProtected(const QString &folder);
// $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path.
QString configHome();
// The file of that name in the program's own folder of the configuration folder.
QString fileFor(const QString &programFolder, const QString &fileName);

} // namespace UserConfigStore
