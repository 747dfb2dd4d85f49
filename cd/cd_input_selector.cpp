/*
 * Supplies the default CdInputSelector: DunmarraSelector passes the call to the global
 * SelectCDInput, made at first use.
 */
#include "cd/cd_input_selector.h"

#include "cdinput/dunmarra.h"

namespace lentaro {

namespace {

class DunmarraSelector : public CdInputSelector
{
public:
    std::int32_t SelectCDInput() override { return ::SelectCDInput(); }
};

} // namespace

Service<CdInputSelector> cdInputSelector{madeAtFirstUse<DunmarraSelector>};

} // namespace lentaro
