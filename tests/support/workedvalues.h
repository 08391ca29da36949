#pragma once

#include <QString>

// The ideal weights worked out by hand, each as a height typed into the field (with a
// comma) and the result line it gives; the engine's suite and the window's read the same
// rows. `why` says what a row is there for, where that is more than a plain value.
struct WorkedValue
{
    const char *typed;
    bool man;
    const char *result;
    const char *why = "";

    double height() const { return QString::fromLatin1(typed).replace(u',', u'.').toDouble(); }
};

inline constexpr WorkedValue WorkedValues[] = {
    {"100,00", true, "12.50 Kg", "lowest height"},
    {"100,00", false, "25.00 Kg"},
    {"100,50", true, "12.88 Kg", "exact tie rounds up"},
    {"100,50", false, "25.25 Kg"},
    {"150,00", true, "50.00 Kg", "lines cross"},
    {"150,00", false, "50.00 Kg", "lines cross"},
    {"159,50", true, "57.13 Kg", "57.125 up"},
    {"159,50", false, "54.75 Kg"},
    {"160,00", true, "57.50 Kg"},
    {"160,00", false, "55.00 Kg"},
    {"160,50", true, "57.88 Kg"},
    {"175,00", true, "68.75 Kg"},
    {"175,00", false, "62.50 Kg"},
    {"249,50", true, "124.63 Kg"},
    {"249,50", false, "99.75 Kg"},
    {"250,00", true, "125.00 Kg", "highest height"},
    {"250,00", false, "100.00 Kg", "highest height"},
    {"300", true, "162.50 Kg", "beyond the field"},
    {"300", false, "125.00 Kg", "beyond the field"},
    {"100,1", true, "12.57 Kg", "40-bit value below the tie"},
    {"100,3", true, "12.73 Kg", "40-bit value above the tie"},
    {"170,3", true, "65.22 Kg"},
    {"100,05", false, "25.02 Kg"},
    {"100,07", false, "25.04 Kg"},
};
