#pragma once

#include <string>

#include "core/datglobals.h"

namespace zerib::core {

// The database password of an installation that sets none of its own.
inline constexpr const char* kDefaultDatabasePassword = "quillfern";

// The session-wide settings of unit dat: the configuration file's globals, the logged-in
// user, and what the connection learnt of the schema. One object per running program, held
// by the main data module Td; a fresh object holds the values the program starts with.
struct DatGlobals : ConfigGlobals {
    // Start-up and login
    std::string ProgramVersion = "?";
    std::string StartFolder;       // upper-cased, with a trailing separator
    std::string UserRights = "W";  // "W" holds every right
    std::string LoginUserName;
    std::string LoginUserCode;
    std::string UserCashDesk;
    std::string UserWarehouse;
    std::string LoginTime;           // "yyyy.mm.dd hh:nn:ss" of the session row
    std::string PriceEditRight;      // CEG.ARJOG
    std::string ArticleTableAccess;  // the user's access level of ARU
    std::string SiteCode;            // the own site, settled at every connect
    bool RetailInvoiceAllowed = false;

    // Every connection of the program (main, remote stock, other year, master-data target)
    // logs in as this user with this password: the environment (ZERIB_DB_USER,
    // ZERIB_DB_PASSWORD), else the configuration (DBUSERNAME, DBPASSWORD), else the defaults.
    std::string DatabaseUser = "SYSDBA";
    std::string DatabasePassword = kDefaultDatabasePassword;

    // Defaults of the forms
    std::string DefaultVatCode = "27";
    double DefaultVatRate = 0.27;
    std::string EntryInProgressText = "Adatbevitel közben van. Tárolja le, vagy dobja el.";
    std::string NotPossibleText = "Ez nem lehetséges.";

    // Read from the schema at every connect
    int DocNumberWidth = 0;        // declared length of FORGFEJ.BIZONYLAT
    std::string DocNumberSqlType;  // "Varchar (" + DocNumberWidth + ")"
    int TranszStr1Width = 0;
    int TranszUtfWidth = 0;
    int CashTextWidth = 0;         // declared length of PENZUGY.SZOVEG
    std::string ArticleGroupType;  // the type work tables declare article groups with
    std::string DocNumberMask;
    bool CegHasMikortol = false;
    int LoginNameWidth = 0;        // declared length of SZ_JUZER.NEV
    bool PasswordHashFits = true;  // SZ_JUZER.JELSZO holds a password hash

    // Features of the schema and of the own-company row, switched at every connect
    bool HasGroupDefaultWarehouse = false;
    bool HasConsignmentWarehouses = false;
    bool HasPriceFormCurrency = false;
    bool HasLastPurchasePrice = false;
    bool HasSerialNumbers = false;
    bool HasLineComments = false;
    bool HasEkaer = false;
    bool HasEnvProductFee = false;
    bool HasEdi = false;
    bool HasConsumption = false;
    bool HasMinStock = false;
    bool FirmPriceMultiplier = false;
    bool FirmArticleCode2 = false;
    bool TransfersInactive = false;
    bool HasBonusTable = false;
    bool HasOpeningAvgPrice = false;
    bool HasArticleCostCode = false;
    bool NavOnlineOn = false;
    bool PrintCopies = false;
    bool HasCustomerEmails = false;
    bool HasDocTypePicture = false;
    // Settled once after the login
    bool HasWageHandover = false;
    bool HasCustomerOwnPrice = false;
    bool CashDeskPerUser = false;
};

}  // namespace zerib::core
