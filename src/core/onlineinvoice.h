#pragma once

#include <functional>
#include <string>
#include <string_view>

// The online reporting of invoices to the tax authority, as the documents and the storno call
// it. Tax reporting sits above them, so it registers its routines here at start-up; until it
// has, nothing is reported online: no invoice must be reported, the exchange folders pass
// without a message, no data file is written and no pending report is recorded.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

struct OnlineInvoiceServices {
    // Whether a document of the type dated Date must be reported online.
    std::function<bool(Td& td, std::string_view DocType, std::string_view Date)> MustReportOnline;
    // Checks that the work and exchange folders can be written (Status: -1 not configured,
    // 0 both, 1 only the work folder, 2 only the exchange folder, -2 neither) and warns about
    // a stopped sender service, with its own messages; true when the exchange folders can be
    // written.
    std::function<bool(Td& td, int& Status)> CheckOnlineInvoiceFolders;
    // Writes the data file of the stored document version into the exchange folder; Annul
    // reports its technical annulment.
    std::function<void(Td& td, std::string_view DocType, std::string_view DocNumber, int Version,
                       bool Annul)>
        WriteOnlineInvoiceXml;
    // Records that the version was stored without its data file, with the reason, so that it
    // is reported later.
    std::function<void(Td& td, std::string_view DocType, std::string_view DocNumber, int Version,
                       std::string_view Reason)>
        MarkOnlineReportPending;
};

// What tax reporting registered at start-up.
OnlineInvoiceServices& onlineInvoiceServices();

// Registers services for as long as the guard lives; the previous ones come back afterwards.
class OnlineInvoiceServicesInstallation {
  public:
    explicit OnlineInvoiceServicesInstallation(OnlineInvoiceServices services);
    ~OnlineInvoiceServicesInstallation();
    OnlineInvoiceServicesInstallation(const OnlineInvoiceServicesInstallation&) = delete;
    OnlineInvoiceServicesInstallation& operator=(const OnlineInvoiceServicesInstallation&) = delete;

  private:
    OnlineInvoiceServices previous_;
};

// The calls, each with the behaviour of "nothing reported online" while nothing is registered:
// false; true with Status left as it was; nothing written; nothing recorded.
bool MustReportOnline(Td& td, std::string_view DocType, std::string_view Date);
bool CheckOnlineInvoiceFolders(Td& td, int& Status);
void WriteOnlineInvoiceXml(Td& td, std::string_view DocType, std::string_view DocNumber,
                           int Version, bool Annul);
void MarkOnlineReportPending(Td& td, std::string_view DocType, std::string_view DocNumber,
                             int Version, std::string_view Reason);

// Writes the online-invoice file of a stored version. One that cannot be written is recorded
// as still to report, so no invoice drops out of reporting: the writer's quiet refusal records
// it itself, any other failure goes to the error handler (with sender) and is recorded here
// with its text. True when the file was written. Never throws.
bool WriteOnlineInvoiceOrRecord(Td& td, std::string_view DocType, std::string_view DocNumber,
                                int Version, const db::Dataset* sender);

}  // namespace zerib::core
