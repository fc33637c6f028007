#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"

// The list of the movement documents between warehouses and articles (transfers, stock
// requests, consignment, production, disassembly): its query per kind, the menu each kind
// offers, the activation of a received document with the fulfilment of the requests it
// answers, the requalification of a stock request into a customer order, the marking of
// invoiced consignment documents and the storno of a document pair.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// ---- listing

// The header query of the list type (parameters tipus, ev; telephely when the local filter
// is on); kRkoziOrderLine is the ORDER BY line the sort choice replaces.
std::vector<std::string> RkoziHeaderSql(const std::string& DocType, bool ShowStornos,
                                        bool LocalOnly);
inline constexpr std::size_t kRkoziOrderLine = 8;
// The lines of the current header row (parameters tipus, bizonylat, verzio).
extern const char* const kRkoziLineSql;
const std::vector<documents::DocListSortChoice>& RkoziSortChoices();

// Whether the list shows the document's comment column as EREDET (the received side) or
// KOMMENT.
bool ShowsOrigin(const std::string& DocType);

// The row colours and their legend.
enum class RkoziRowColour { Locked, Normal, Cancelling, Cancelled, Processed };
RkoziRowColour RkoziRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                const std::string& Sors);
struct RkoziLegendEntry {
    RkoziRowColour colour;
    const char* caption;
};
const std::vector<RkoziLegendEntry>& RkoziLegend();

// What the menu offers for a kind.
struct RkoziMenu {
    bool newAndStorno = false;  // "&Uj bizonylat", "&Stornó bizonylat"
    bool activation = false;
    bool requalification = false;
    bool consignment = false;  // return, invoice, matching of the MB+ list
    bool multiSelect = false;
};
RkoziMenu RkoziMenuOf(const std::string& DocType, const std::string& CounterDocType,
                      const std::string& CegSiteCode);

// The counter type of a list type (SZ_BIZTIP.KODPARJA), empty when it has none.
std::string CounterTypeOf(core::Td& td, const std::string& DocType);
// The number of lines of a stock request version (MRI).
int RequestLineCount(core::Td& td, const std::string& RequestNumber, int Version);

// ---- activation of a received document (MR+, MB+)

// The request type the received kind fulfils (MRI, BBR) and the words of its questions.
std::string RequestTypeOf(const std::string& DocType);
std::string ReceivedWordsOf(const std::string& DocType);

// What the user is asked before an activation, or told instead of it.
struct ActivationPrompt {
    bool ask = false;  // question holds the question; otherwise message holds the reason
    std::string text;
};
ActivationPrompt ActivationPromptOf(core::Td& td, const std::string& DocType,
                                    const std::string& DocNumber, int Version);

// The request numbers an EREDET text names: pieces of DocNumberWidth + 1 characters once
// the request type's code is taken out, each once.
std::vector<std::string> RequestNumbersOf(const std::string& Eredet, const std::string& RequestType,
                                          int DocNumberWidth);

// One request line still waiting for goods.
struct RequestLine {
    std::string BIZONYLAT;
    int VERZIO = 1;
    int TETELSOR = 0;
    std::string RAKTAR;
    std::string ARUKOD;
    double MENNYISEG = 0;  // still requested
    double NETTOAR = 0;
};
// A received line's warehouse, article and quantity.
struct ReceivedLine {
    std::string RAKTAR;
    std::string ARUKOD;
    double MENNYISEG = 0;
};
// Takes the received quantities off the request lines (ordered by RAKTAR, ARUKOD,
// BIZONYLAT), each received line from the first request line of its warehouse and article on.
void ConsumeRequestLines(std::vector<RequestLine>& ASorok,
                         const std::vector<ReceivedLine>& Received);

// Activates the version and its inactive lines, posts them to stock, closes the requests the
// document answers (what is still missing lives on as a new version of the request) and
// activates the paired document, which is posted too. The version is locked meanwhile; a
// lock that cannot be had is told and nothing happens (false), as for a version no longer in
// force (read under its row lock inside the transaction: a later version of the document,
// stored since the list showed this one, retired it with its pair) or one another workstation
// has activated meanwhile (ActivationPromptOf's message: its requests are not served again). Every
// write is one transaction: a failure leaves nothing of it and reaches the caller.
bool ActivateReceivedDocument(core::Td& td, const std::string& DocType,
                              const std::string& DocNumber, int Version);

// ---- requalification of a stock request into a customer order

inline constexpr const char* kOrderType = "EBR";
// The order's number, or empty after the message why none could be made (no order type, no
// number); the request is then untouched. The order, its lines and the closing of the request
// are one transaction with the number's draw: a failure leaves none of them and reaches the
// caller. Step is called once per copied line.
std::string RequalifyRequest(core::Td& td, const std::string& RequestNumber, int Version,
                             const std::function<void()>& Step = {});

// ---- consignment invoicing (MB+)

// The invoice types the user chooses from, by button index; the last button is none.
struct InvoiceChoice {
    const char* caption;
    const char* docType;
};
const std::vector<InvoiceChoice>& ConsignmentInvoiceChoices();
extern const char* const kInvoiceChoiceQuestion;

// The selected documents of the list type and their pairs, and the uncancelled returns made
// from them (under both types), become active, invoiced by InvoiceNumber, their SORS
// "-> " + type + " " + number: each in its latest version, the one in force. One transaction
// (inside the caller's, as the invoice's store runs it, a part of that one).
void MarkConsignmentInvoiced(core::Td& td, const std::string& ListType,
                             const std::string& CounterType,
                             const std::vector<std::string>& Numbers,
                             const std::string& InvoiceType, const std::string& InvoiceNumber);

// What the invoice made of the selected documents consumes of them when it is stored, in the
// store's transaction: each document's latest version locked and checked to be invoiced by no
// other invoice since the list showed it (core::LockConsumedVersion under the lock the entry
// wrote on its bases), else core::ProcessedMeanwhile names it and nothing is stored; then the
// marks of MarkConsignmentInvoiced under the invoice's type and number, so that the invoice and
// its marks are stored together or not at all.
core::SourceConsumption ConsignmentInvoicing(const std::string& ListType,
                                             const std::string& CounterType,
                                             const std::vector<std::string>& Numbers);

// ---- storno of a document pair

// Cancels a document (type, number, version) and gives the cancelling number, "-1" when
// nothing was done. A given number cancels silently under that number.
using TransferStornoFn =
    std::function<std::string(core::Td&, const std::string& DocType, const std::string& DocNumber,
                              int Version, const std::string& GivenNumber)>;
// Both documents are locked first (one that cannot be locked is told and nothing happens),
// then cancelled in one transaction, then released: both or neither. The cancelling number,
// "-1" when nothing was cancelled.
std::string StornoDocumentPair(core::Td& td, const std::string& DocType,
                               const std::string& CounterType, const std::string& DocNumber,
                               int Version, const TransferStornoFn& Storno);

}  // namespace zerib::stock
