#pragma once

#include <QString>

// This build installed as a user installs it, with `cmake --install` into a prefix.
namespace InstallTree {

// True when the install succeeded; otherwise what cmake said goes to the test log.
bool into(const QString &prefix);

} // namespace InstallTree
