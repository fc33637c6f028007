#pragma once

#include <string>

// Paying back all or part of an advance invoice not yet used up: a refund document of the
// type paired with the advance type, carrying the advance's header and lines with the
// refunded amount, the advance's used amount (ELOLEGBESZ) raised by it, and the cash voucher
// when the refund is paid at the cash desk.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

inline constexpr const char* kNoRefundAmountMessage = "Értelmetlen visszafizetendő összeg";
// The advance was cancelled since the refund was begun on it.
inline constexpr const char* kCancelledAdvanceMessage = "Ez a bizonylat stornózva van.";
inline constexpr const char* kRefundStartQuestion = "Indulhat az előleg visszafizetése ?";
inline constexpr const char* kRefundFolderQuestion =
    "A számlát online jelenteni kell, de az XML fájlt nem tudom tárolni.\nBiztos, hogy "
    "elkészíti a számlát?";
inline constexpr const char* kRefundFixFolders = "Nem, megpóbálom a hibát elhárítani.";
inline constexpr const char* kRefundReportByHand = "Igen, majd bevallom kézzel.";
inline constexpr const char* kRefundReportedByHandReason =
    "Kézi bejelentés: az XML fájl nem volt tárolható.";

// What the refund is made of: the advance as the list gave it and what the user entered.
struct AdvanceRefund {
    std::string AdvanceDocTypeCode;
    std::string AdvanceDocNumber;
    int AdvanceVersion = 1;  // the advance's current version
    double AdvanceGross = 0;
    double AdvanceOffset = 0;
    std::string AdvanceVatFlag;
    std::string RefundDocTypeCode;  // KODPARJA of the advance type
    std::string AmountText;
    std::string DueDate;
    std::string PayMode;
};

// The refund type paired with the advance type (trimmed) and the advance type's name.
std::string RefundTypeOf(core::Td& td, const std::string& AdvanceType, std::string& TypeName);
// What is left of the advance, as the amount field is first filled.
std::string RefundableText(double Gross, double Offset);

// The checks before anything is asked: each refusal is shown to the user. Amount receives
// the refund; only an amount above 0 and not above what is left passes.
bool CheckRefund(core::Td& td, const AdvanceRefund& Refund, double& Amount);

// The VAT rate in force today for the advance's VAT flag (a fraction; 0 without VAT).
double RefundVatRate(core::Td& td, const std::string& VatFlag);

// Whether the refund must be reported online: never for a customer that is no VAT subject.
bool RefundReportedOnline(core::Td& td, const AdvanceRefund& Refund);

// Locks the advance version and reads what is left of it again, then draws the refund's number
// and writes the refund header, the raised ELOLEGBESZ, the cash voucher and the copied lines as
// one transaction. The number, or "-1" when the amount no longer fits what is left (the user is
// told how much may be refunded) or no number could be drawn; nothing is written then. Errors
// pass to the caller with nothing of the refund left.
std::string StoreRefund(core::Td& td, const AdvanceRefund& Refund, double Amount, double VatRate);

// After the refund is stored: its online file when it must be reported, or its record as
// still to report when the user chose to report it by hand or the file could not be written.
// The refund stays stored whatever happens to its file.
void ReportRefundOnline(core::Td& td, const std::string& RefundType, const std::string& Number,
                        bool Online, bool ByHand);

// Adds Amount (negative to give it back) to the used amount of the document version.
void ChangeAdvanceOffset(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, double Amount);

}  // namespace zerib::documents
