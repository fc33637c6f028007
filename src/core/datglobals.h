#pragma once

#include <string>
#include <vector>

namespace zerib::core {

// A remote stock database named by a REMOTE line of the configuration file.
struct RemoteDatabase {
    std::string Path;
    std::string Name;  // at most 30 characters, for the pick lists
};

// The settings the configuration file ZERIB.INI gives, as globals of unit dat, with the values
// they hold before the file is read. One object per running program, held by the main data
// module; a fresh object (or assigning ConfigGlobals{}) is the state before reading.
// Folder values end in the platform's folder separator once a line set them.
struct ConfigGlobals {
    // Database
    std::string DbAlias;                          // DBALIAS
    std::string DbDriverName = "INTRBASE";        // ALIASDRIVERNAME
    std::string DatabasePath;                     // DBSERVER
    std::string DbAlias2;                         // DBALIAS2
    std::string DatabasePath2;                    // DBSERVER2
    std::string DbUserName;                       // DBUSERNAME
    std::string DbPassword;                       // DBPASSWORD
    std::string LoginMode;                        // WPWD: "NONE" skips the login dialog
    std::string ConfiguredSiteCode;               // TELEPHELY, trimmed, upper-cased
    std::string WorkingYear;                      // AKTUALISEV: four digits, or empty
    std::string MasterExportDbPath;               // TAVOLITORZS
    std::string RemoteDbPath;                     // REMOTE: the last line's path
    std::vector<RemoteDatabase> RemoteDatabases;  // REMOTE: one per line
    std::string WageDbPath;                       // BERDB

    // Folders
    std::string ProgramPath;              // WZERIB_PATH
    std::string WorkPath;                 // WORK_PATH
    std::string PicturePath;              // KEP_PATH
    std::string SendFolder;               // WKULDPATH; start-up puts the current folder here
    std::string ReceiveFolder;            // WFOGADPATH
    std::string BookkeepingExportFolder;  // WFOK_PATH
    std::string OnlineInvoiceFolder;      // NAVMAPPA
    std::string EdiOutFolder;             // EDI_PATH
    std::string EdiInFolder;              // EDI_PATHBE
    // The namespaces of the EDI e-invoice: the tax authority's invoice schema and the EDI
    // provider's extension; the site supplies both.
    std::string EdiInvoiceNamespace;    // EDI_SZLA_NS
    std::string EdiExtensionNamespace;  // EDI_EXT_NS
    std::string UpdateScriptCopyFolder;   // ALTERUPDATEPATH
    // The tables besides the replicated master tables that received change scripts may
    // change: those that the site's other change-queue writers fill (comma list).
    std::string ReceivedTables;  // FOGADTABLAK, upper-cased

    // Mail, logo and printer
    std::string EmailClient = "OUTLOOK EXPRESS";  // EMAILCLIENT, upper-cased
    std::string LogoPictureFile;                  // WLOGO_KEP
    double LogoAspectRatio = 1.0;                 // WKEPARANY: width / height
    int LogoHeight = 40;                          // WKEPMAGASSAG, pixels
    std::string MatrixPort = "1";                 // LPT
    bool MatrixPrinting = false;                  // MATRIX

    // Sending mail through an SMTP server. SMTPTLS: STARTTLS (when the server offers it),
    // SSL (implicit TLS, usually port 465) or NINCS (never). The password in effect is
    // SmtpPasswordInEffect's.
    std::string SmtpHost;                   // SMTPHOST
    int SmtpPort = 25;                      // SMTPPORT
    std::string SmtpSecurity = "STARTTLS";  // SMTPTLS, upper-cased
    std::string SmtpUser;                   // SMTPUSER
    std::string SmtpPassword;               // SMTPPASSWORD
    std::string SmtpFrom;                   // SMTPFROM: the sender's address

    // Switches and defaults of the forms
    bool BarcodeScanner = false;                  // EANSCANNER
    bool HidePicture = false;                     // NOKEP
    bool ShowQuickButtons = false;                // GYORSGOMBOK
    bool ShowConsumption = false;                 // FOGYASLATSZIK
    bool ShowPurchasePrice = false;               // BESZARLATSZIK
    std::string ArticleFormCustomer;              // CIKKUGYFEL
    bool ExactMasterSearch = false;               // TORZSKERESPONTOS
    std::string ReceiptCustomerCode = "9999999";  // NYUGTAUGYFELKOD
    bool AutoNewLine = true;                      // AUTOMATIKUSUJSOR
    bool AutoQuantityOne = false;                 // AUTOMATIKUS1
    int MonthlyCashLimit = 1500000;               // MAXHAVIKP
    std::string HandlingCostArticle;              // KEZKTGCIKK
    bool SeriesInvoicing = true;                  // SOROZATSZAMLA
    std::string QuoteWithPictures;                // KEPESAJANLAT
    std::string QuoteWithDescriptions;            // LEIRASOSAJANLAT
    std::string CallListFolder;                   // TELEFONMAPPA: the call lists' folder
    std::string CallListAccount;                  // TELEFONSZAMLA: the subscriber's account

    // Trade-card requests: the portal user, the SHA-512 hex of the portal password (only the
    // hash is ever needed, so the password itself is not stored) and the signing key.
    std::string EkaerUser;          // EKAERUSER
    std::string EkaerPasswordHash;  // EKAERJELSZO
    std::string EkaerSigningKey;    // EKAERKULCS

    // SET lines: "ALTER " + value, run after login.
    std::vector<std::string> SchemaPatchLines;
};

// The SMTP password: the environment's ZERIB_SMTP_PASSWORD (set, even empty), else SMTPPASSWORD.
std::string SmtpPasswordInEffect(const ConfigGlobals& g);

}  // namespace zerib::core
