#pragma once

#include "RegisterModel.h"

// The simple registers: each only says its table, its columns, its orders,
// the column its name search looks at and how a new row gets its key. The
// register windows and their tests take them from here.
RegisterDef tranareRegister();
RegisterDef agareRegister();
RegisterDef banRegister();
RegisterDef variabRegister();
RegisterDef hingstRegister();

// The horses of one stallion (as sire or dam sire), trainer or owner,
// youngest first; read only.
enum class HastarAv { Hingst, Morfar, Tranare, Agare };
RegisterDef hastarRegister(HastarAv av, int id);
