#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"

// The advance list: payment requests, advance invoices and advance refunds of one market
// listed together; a paid request turned into an advance invoice, and what a storno in the
// list undoes on the request or the advance.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// The header query (parameters tipus, tipus2, tipus3: the advance, request and refund types,
// ev: the working year); line kVelolegOrderLine is the ORDER BY line of the sort choice.
const std::vector<std::string>& VelolegHeaderSql();
inline constexpr std::size_t kVelolegOrderLine = 4;
// The lines of the header row under the cursor (parameters tipus, bizonylat).
extern const char* const kVelolegLineSql;
// The candidate advance types of the EU member states.
extern const char* const kVelolegDocTypesSql;
// The stored advances of a type not yet used up (parameter tipus); one still in entry at
// another desk is no advance yet.
extern const std::string kPendingAdvancesSql;
inline constexpr const char* kPendingAdvancesTitle = "Függőben levő előlegszámlák";

const std::vector<DocListSortChoice>& VelolegSortChoices();

enum class AdvanceRowColour { Locked, Normal, RequestOrRefund, Cancelling, Cancelled, Usable };
// Locked first, then the storno mark, then requests and refunds apart from the advances, an
// advance still usable while more than 1 of it is left.
AdvanceRowColour AdvanceRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                    const std::string& RowType, const std::string& AdvanceType,
                                    double Brutto, double Elolegbesz);

struct AdvanceRowColourLegendEntry {
    AdvanceRowColour colour;
    const char* name;
    const char* caption;
};
const std::vector<AdvanceRowColourLegendEntry>& AdvanceRowColourLegend();

// ---- An advance invoice from a paid payment request

inline constexpr const char* kNotARequestMessage = "Ez nem díjbekérő.";
inline constexpr const char* kCancelledRequestMessage = "Ez egy stornó(zott) bizonylat.";
inline constexpr const char* kNothingPaidMessage = "A díjbekérőre nem érkezett összeg";

// The refusal of a row that cannot become an advance invoice; empty when it can.
std::string RequestRefusal(const std::string& RowType, const std::string& RequestType,
                           const std::string& Stornojel);

// What the request's open amount leads to.
enum class RequestPayment {
    AlreadyMade,  // fully paid and its advance made: the action ends with the message
    Partial,      // partly paid: the question of the partial payment
    NothingPaid,  // nothing paid: the message, counted as "Nem"
    Paid          // nothing open: no question
};
RequestPayment RequestPaymentOf(const std::string& Elolegszla, double Brutto, double Open);
std::string AlreadyMadeMessage(const std::string& Elolegszla);
std::string PartialPaymentQuestion(double Brutto, double Open);
std::string ConfirmAdvanceQuestion(const std::string& Number, const std::string& CustomerName);
// The two editions whose advances go on without the payment.
bool AdvanceWithoutPayment(const std::string& CompanyCode);

// The type of the advance invoice: the list's advance type, or for EBE and a customer of
// another member state the EU type whose UNIOS is the state's EU tag, when there is one.
std::string AdvanceTypeForCustomer(core::Td& td, const std::string& AdvanceType,
                                   const std::string& CustomerCode);

// The request names the advance made from it (ELOLEGSZLA, SORS) and is active.
void LinkRequestToAdvance(core::Td& td, const std::string& RequestType,
                          const std::string& RequestNumber, int Version,
                          const std::string& AdvanceType, const std::string& AdvanceNumber);
// What the advance made from the request's version consumes of it when it is stored, in the
// store's transaction: the request locked and checked to have become no other advance since the
// list showed it with the SORS ChosenFate (core::LockConsumedVersion under the lock the entry
// wrote on it), else core::ProcessedMeanwhile names it and nothing is stored; once the bases are
// retired, the request names the advance (LinkRequestToAdvance), so that the advance and the
// link are stored together or not at all.
core::SourceConsumption AdvanceRequestConsumption(const std::string& RequestType,
                                                  const std::string& RequestNumber, int Version,
                                                  const std::string& ChosenFate);
// The request of a cancelled advance can be used again.
void FreeRequest(core::Td& td, const std::string& RequestType, const std::string& RequestNumber,
                 int Version);

// ---- Storno in the list

inline constexpr const char* kAdvanceInUseMessage =
    "Nem stornózható, mert már van végszámlába beszámítása.";
// An advance (or request) already offset cannot be cancelled; a refund can.
bool StornoRefused(double Elolegbesz, const std::string& RowType, const std::string& RefundType);

}  // namespace zerib::documents
