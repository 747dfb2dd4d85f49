/*
 * Installs a default PrinterMaker as the printerMaker service; each call makes a new QPrinter at
 * high resolution.
 */
#include "platform/forms/printer_maker.h"

#include <QPrinter>

namespace lentaro {

namespace {

class DefaultPrinterMaker : public PrinterMaker
{
public:
    std::unique_ptr<QPrinter> makePrinter() override
    {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
};

} // namespace

Service<PrinterMaker> printerMaker{madeAtFirstUse<DefaultPrinterMaker>};

} // namespace lentaro
