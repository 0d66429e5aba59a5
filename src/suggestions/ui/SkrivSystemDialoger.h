#pragma once

#include <QString>

#include <functional>

class TdlgSystemval;
class TfrmBong;

// The question, the system choice and the played-systems window that
// "Skriv system" shows. Tests answer them themselves; empty functions restore
// the real ones.
namespace SkrivSystemDialoger {

// "System N är valt. Vill du använda samma system för utskrift?": true for Yes.
void setFraga(std::function<bool(const QString &)> fraga);
void setSystemval(std::function<int(TdlgSystemval &)> visa);
// Called with each played-systems window made, before it stores the system.
void setNyttFonster(std::function<void(TfrmBong &)> nytt);

} // namespace SkrivSystemDialoger
