#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QSize>

// What the program shows and writes as its design fixes it, for every suite to compare
// with: written once here so that a suite cannot drift from the others.
namespace ProgramFacts {

// The main window's caption, the application's title and every report's caption.
constexpr QLatin1StringView Name("Morphocalcule");
constexpr char MainWindowClass[] = "TPrincipale";
constexpr char AboutBoxClass[] = "TAboutBox";
constexpr QLatin1StringView AboutBoxCaption("A propos");
constexpr QLatin1StringView QuestionCaption("Confirmation");
constexpr QLatin1StringView QuestionText("Voulez-vous quitter Morphocalcule 1.1 ?");
constexpr QLatin1StringView HelpFile("Corpidex.hlp");
constexpr char SettingsFile[] = "morphocalcule.INI";

// Client areas, in logical pixels.
constexpr QSize MainWindowSize(427, 232);
constexpr QSize AboutBoxSize(298, 186);

// The section the program stamps into every settings file it loads; a first start
// writes nothing else.
constexpr char VersionSection[] = "[Morphocalcule]\nversion=1.1\n";

} // namespace ProgramFacts
