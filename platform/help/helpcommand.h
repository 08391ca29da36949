#pragma once

// What a window asks of the help engine. The values are those the program's first help
// interface gave these commands; every caller and log of requests uses them, so they stay.
enum class HelpCommand { Context = 1, Quit = 2, Contents = 3 };

// The data of the commands that take none (Quit and Contents).
constexpr int NoHelpData = 0;
