#pragma once

class Tdm;
class Tfrmmeny;

// Gives the main menu's items the windows of the other subsystems.
void kopplaMenyfonster(Tfrmmeny &meny, Tdm &dm);
