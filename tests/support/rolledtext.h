#pragma once

#include <QImage>

class SecretPanel;

// The text rectangle of a rolling panel as its offset must show it, drawn here line by
// line: the lines from the offset on, centred, the highlight one pixel right and down,
// then the ink. At the panel's pixel ratio, in 32-bit pixels.
QImage rolledText(const SecretPanel &panel);
