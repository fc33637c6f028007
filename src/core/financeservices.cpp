#include "financeservices.h"

namespace zerib::core {

OpenBalanceRoutine& OpenBalanceService() {
    static OpenBalanceRoutine routine;
    return routine;
}

double OpenBalance(Td& td, std::string_view docType, std::string_view docNumber, bool setMark,
                   bool inHuf) {
    const OpenBalanceRoutine& routine = OpenBalanceService();
    return routine ? routine(td, docType, docNumber, setMark, inHuf) : 0.0;
}

}  // namespace zerib::core
