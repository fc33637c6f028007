#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// A document another installation stored as a dBase file pair (a header file "FEJ_..." and a
// line file "SOR_...") becomes a document of our own type: the partner's type mapped to ours,
// the customer found, unknown articles created, the lines priced from the file or from our
// own price lists, all written as a temporary document that the entry form takes as its base.
namespace zerib::exchange {

inline constexpr const char* kReadzeribMissingWarehouse = "Adja meg a raktárat!";
inline constexpr const char* kReadzeribNewArticleName = "ÚJ CIKK, ELLENŐRIZNI!";

// The partner's type a file must have to become a document of our type: from a partner by
// the type map, between sites of the company the type itself; nothing for a type of ours
// that cannot be read from a partner.
std::optional<std::string> PartnerTypeFor(const std::string& ourType, bool convertType);
// What the user is told about a type that cannot be read from a partner.
std::string UnreadableTypeText(const std::string& ourType);

// The open dialog's start: the partner's header files of the type in the receive folder.
std::string PartnerHeaderPattern(const std::string& receiveFolder, const std::string& partnerType);
// The line file beside a header file and the header's name once processed: "FEJ_" becomes
// "SOR_" or "FEJ-" in the file's own name only, never in its folder.
std::string PartnerLinePath(const std::string& headerPath);
// The end-value items' file beside a header file ("FEJ_" becomes "VEG_"); a document without
// end-value items, or one sent by an older version, has none.
std::string PartnerEndItemPath(const std::string& headerPath);
std::string PartnerProcessedPath(const std::string& headerPath);

// The header file's first row. Files of older versions have no correction columns.
struct PartnerHeader {
    std::string TIPUS, BIZONYLAT, SZAMLAKELT, TELJKELT, FIZHATIDO, FIZMOD, DEVIZANEM, SZAMLASZAM;
    double ENGEDSZAZ2 = 0;
    // The rate of DEVIZANEM, at which the line file's prices are; nothing in files of older
    // versions, whose net prices are forints.
    std::optional<double> ARFOLYAM;
    std::string UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, ADOSZAM;
    bool hasCorrection = false;  // the file has HELYESBITO
    std::string HELYESBITO, ALAPBIZSZ;
};

// A row of the line file, in file order.
struct PartnerLine {
    int TETELSOR = 0;
    std::string ARUKOD, ARUNEV, ARUNEV2, CSOPORT1, KSHNEV, KSHKOD, M_EGYSEG, AFAKULCS;
    double MENNYISEG = 0, EGYSEGAR = 0, ENGERT = 0, NETTOAR = 0, NETTOERTEK = 0, AFASZORZO = 0;
    std::optional<double> ENGEDMENY;    // the line's discount, percent, where the file has it
    std::optional<double> BRUTTOERTEK;  // BRUTTOERTE of the dBase name cut, or the full name
    std::optional<std::string> RAKTAR;  // only in files sent between own sites
    std::optional<std::string> HELYESBITO;
    int TKULD = 0;
};

// A row of the end-value items' file: an item of the document's totals as the sender stored it.
struct PartnerEndItem {
    std::string KOD, ELOJEL, DEVIZANEM, AFAKULCS;
    double ERTEK = 0, SZAZALEK = 0, FTERTEK = 0, ARFOLYAM = 0, AFASZORZO = 0;
    int FAKTOR = 0;
};

// Read through the table layer; a file that cannot be read raises dbf::TableError.
PartnerHeader ReadPartnerHeader(const std::string& path);
std::vector<PartnerLine> ReadPartnerLines(const std::string& path);
// The end-value items beside the header file; none when there is no such file.
std::vector<PartnerEndItem> ReadPartnerEndItems(const std::string& headerPath);

// The customer the document gets: the file's, or when it names none, ours with the file's
// tax number.
struct PartnerCustomer {
    std::string KOD, NEV, IRSZAM, VAROS, UTCA;
};
PartnerCustomer CustomerOfPartnerFile(core::Td& td, const PartnerHeader& header);

// What a correcting document's file tells about the document it corrects; empty for a file
// without correction columns or without a correction mark.
std::string CorrectionText(core::Td& td, const std::string& ourType, const PartnerHeader& header);

// What the import form shows before the user starts.
struct PartnerImportSetup {
    std::string partnerTypeLabel, ourTypeLabel;
    // The partner sent a purchase document (their order) and we make a sales document: our
    // own price level, our prices and no new articles. Otherwise the file's prices and its
    // unknown articles created.
    bool partnerSupplierSide = false;
    std::string priceLevel, priceLevelName;
    PartnerCustomer customer;
    std::string correctionText;
    PartnerHeader header;
};
PartnerImportSetup PreparePartnerImport(core::Td& td, const std::string& headerPath,
                                        const std::string& partnerType, const std::string& ourType);

// What the user settled on the import form.
struct PartnerImportRequest {
    std::string headerPath, ourType;
    bool convertType = true;
    PartnerCustomer customer;
    std::string warehouse, priceLevel, averageCostWarehouse;
    bool createArticles = true, useFilePrices = true;
    // The price level panel was open: the document is dated today, else by the file.
    bool ownPriceLevel = false;
    std::string correctionText;
};

// Writes the pair into a temporary document of our type (version 1, lines inactive), with the
// end-value items sent beside it, and creates the articles it needs, all in one transaction; its
// number, or core::NoDocNumber when no temporary number could be drawn, the pair was received from
// the partner before (told to the user; checked holding the type, HoldTypeForReceiving) or the user
// gave up waiting for another desk's import. A database error, or a file not read whole, leaves
// nothing written.
std::string WritePartnerTempDocument(core::Td& td, const PartnerImportRequest& request);
// What a pair already received is refused with: the partner's type and number, and ours.
std::string PartnerPairReceivedText(const std::string& origin, const std::string& ours);

// Serialises the desks that receive outside documents (a partner's pair, a chain's order) into
// one of our types: inside the receiving transaction the type's row is held until it ends, so
// that the check for a document received before sees what another desk received meanwhile. A
// desk that waited for the row in vain is asked whether to wait again; false when it gives up,
// and nothing is to be written then.
bool HoldTypeForReceiving(core::Td& td, const std::string& ourType);
// What a desk that waited in vain for the type's row is asked.
std::string ReceivingBusyText(const std::string& ourType);

// After the entry form: the temporary document deleted, and the header file renamed to its
// processed name when a document was made ("-" when none).
void FinishPartnerImport(core::Td& td, const std::string& ourType, const std::string& tempNumber,
                         const std::string& resultNumber, const std::string& headerPath);

}  // namespace zerib::exchange
