#pragma once

#include <QString>
#include <functional>

// Replaces a file's contents so that a crash at any moment leaves the old contents or
// the new ones, never a mixture: the new contents go to a fresh file beside the old
// one, reach the disk, and only then take its name. That file has no name while it is
// written where the file system allows it; otherwise it has a hidden name of its own,
// and what an interrupted save left under such a name is removed by the next save.
// A folder where no file may be made, but whose file may be written, gets the new
// contents written over the old ones once they are complete. A symbolic link keeps
// pointing at the file, and the file keeps its permission bits.
namespace CrashSafeSave {

// Writes the new contents to the descriptor, a fresh empty file each time it is called
// (it may be called more than once); false stops the save.
using Produce = std::function<bool(int fd)>;

enum class Folders {
    Existing,    // the file's folder must be there
    MakePrivate, // missing folders on the way are made, readable by this user alone
};

// False when the contents could not be replaced; the file then keeps its old ones.
// A file that its owner protected from writing is never replaced.
bool replace(const QString &fileName, const Produce &produce, Folders folders = Folders::Existing);

} // namespace CrashSafeSave
