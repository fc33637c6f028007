#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the layouts of the internal stock documents, which move goods without a
// trading partner: other stock changes (ME+, ME-), disassembly (MS+, MS-), assembly (MG+,
// MG-) and consignment goods placed out and taken back (MB-, MB+). They select the document
// by type and number; the version read is the one in force (DocKeyCondition).
namespace zerib::printing {

// The statements, parameters :tipus and :bizonylat.
std::vector<std::string> EgyebHeaderSql();
std::vector<std::string> EgyebLinesSql();
std::vector<std::string> RbizoHeaderSql();
std::vector<std::string> RbizoLinesSql();
// The document type's row, parameter :tipus.
std::vector<std::string> DocTypeRowSql();
// The paired document's lines: :tipus is the type row's KODPARJA, :bizonylat the number.
std::vector<std::string> PairedLinesSql();
// The warehouse's name, parameter :kod.
std::vector<std::string> WarehouseNameSql();

// "STORNÓ" and the base document number of an other-stock-change document.
bool ShowsStorno(std::string_view stornoMark);

// The title of a consignment document; isReturn when it takes goods back (a base document
// named).
std::string ConsignmentTitle(std::string_view docType, std::string_view baseNumber, bool& isReturn);
// Whether a consignment document prints its base document number.
bool ConsignmentShowsBaseNumber(std::string_view stornoMark, std::string_view docType);

// The two texts under "Szétbontva:" or "Összeszerelve": the kit's code and names, then where
// it went and at what value.
struct PairedLine {
    std::string warehouse;
    std::string articleCode;
    std::string name;
    std::string name2;
    double quantity = 0;
    double averagePrice = 0;
    double value = 0;
};
std::string PairedArticleText(const PairedLine& line);
std::string DisassembledText(const PairedLine& line);
std::string AssembledText(const PairedLine& line);

// The discount cell of a consignment line: the printed line discount (mask "#0.##%") with
// the document's second discount ENGEDSZAZ2. A printed discount that begins with "0" counts
// as none.
std::string ConsignmentDiscountText(const std::string& printedDiscount, double secondDiscount);

}  // namespace zerib::printing
