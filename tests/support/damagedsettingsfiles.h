#pragma once

#include "support/programfacts.h"

#include <QByteArray>

// Settings files damaged in the ways a reader meets, for the reader's own tests and for
// the program's starts alike.
namespace DamagedSettingsFiles {

inline const QByteArray VersionSection(ProgramFacts::VersionSection);

// Adds the columns and one row per file:
//   contents  the file's bytes;
//   status    what "[Informations] status" reads as, empty where nothing can be read;
//   added     what a first write of the version section appends after the bytes, which
//             stay as they were; empty where only the section's own lines are known.
void addRows();

// Whether the written file holds the old bytes followed by what the row says.
bool stampedAfter(const QByteArray &written, const QByteArray &contents, const QByteArray &added);

} // namespace DamagedSettingsFiles
