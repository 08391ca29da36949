#pragma once

#include <QtGlobal>

// X atoms by name. Each is asked of the server once per connection and kept: a name's
// atom never changes while the server runs.
namespace X11Atoms {

// XCB_ATOM_NONE (0) where there is no X server.
quint32 atom(const char *name);

} // namespace X11Atoms
