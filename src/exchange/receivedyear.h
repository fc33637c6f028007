#pragma once

#include <map>
#include <string>
#include <tuple>

#include "exchange/torzsimport.h"

namespace zerib::core {
class Td;
}

// The year of a received document. A document of a year this site has closed (sent by a site
// that had not closed it yet) would land in no year's figures: the closed year is reached only
// through its copy, and the working year's stock counts its own documents only. It is refused
// with its year named, so that the sites can agree what to do with it. A document of a later
// year (sent by a site that has closed already) is received: it counts from that year's opening
// on, which the year-end closing makes.
namespace zerib::exchange {

class ReceivedDocumentYears {
  public:
    explicit ReceivedDocumentYears(core::Td& td);

    // Why the line may not run, empty when it may: an insert of the header of a document of a
    // closed year (before the working year) of which this site holds no version, or of a line,
    // item or text of a header refused so (they arrive in its file, after it).
    std::string refusal(const ScriptCommand& command);

  private:
    using Key = std::tuple<std::string, std::string, std::string>;  // type, number, version
    bool storedHere(const Key& key);

    core::Td& td_;
    std::string workingYear_;
    std::map<Key, std::string> refused_;  // the headers refused, with their year
};

}  // namespace zerib::exchange
