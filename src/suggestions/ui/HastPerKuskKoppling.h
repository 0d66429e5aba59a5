#pragma once

// Lets the data-system window open "Hästar per kusk"; called once at start-up.
void kopplaHastPerKusk();
