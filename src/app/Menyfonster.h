#pragma once

class Tdm;
class Tfrmmeny;

// Gives the main menu's items the windows of the other subsystems.
void kopplaMenyfonster(Tfrmmeny &meny, Tdm &dm);

// A database without an active equation group, or with one without equations:
// the main window's first status panel says what a new user must make first.
void visaGruppstatus(Tfrmmeny &meny, Tdm &dm);
