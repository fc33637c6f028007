#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/codetables.h"
#include "core/modefields.h"
#include "documents/bizfel.h"
#include "documents/bizfelbase.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelheaderrules.h"
#include "documents/bizfellines.h"
#include "documents/bizfelprice.h"
#include "documents/bizfelwrite.h"
#include "documents/dat2.h"
#include "documents/docstore.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::masterdata {
class VezerloPanel;
struct ButtonSpec;
}  // namespace zerib::masterdata
namespace zerib::ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class FormBuilder;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// The one entry form of every document of every type: made at start-up and kept, each
// document opened by its opener's mode fields. A showing reads the types, appends the header
// under the temporary number (locked), lays out the line panel of the type and leaves the
// form ready for the lines.
namespace zerib::documents {

class DocumentLineLookups;
class Talapbizfm;

class Tbizfelfm : public ui::Form, public core::ModeFields, public EntryState, public EntryTotals {
    Q_OBJECT
  public:
    explicit Tbizfelfm(core::Td& td);
    ~Tbizfelfm() override;

    // Set by the opener before each showing.
    std::string DocTypeCode;
    std::string BaseDocNumbers;
    std::string BaseDocTypeCode;
    std::string ControlModule;
    bool IsNewDocument = true;
    bool IncludeDerivedDocs = false;
    // Delivery notes invoiced together: their comments are not taken over.
    bool CollectiveInvoice = false;
    std::string TempDocNumber;
    // Read by the openers: a document is in entry; the number of the stored document ("-"
    // until a store succeeds).
    bool EntryInProgress = false;
    std::string CreatedDocNumber = "-";

    // The caption of the open document.
    void UpdateCaption();

    // What of the advance invoice is free again for this entry: what the version a next version
    // replaces deducted of it (AdvanceFreedByReplacedVersion); 0 for a new document.
    double freedOfAdvance(const std::string& advanceType, const std::string& advanceNumber);

    // The header panel laid out from the VEZERLO rows of ControlModule: whether it has a
    // long-text button (the base-document choice offers the base's long text only then), and
    // the component indexes of its look-up texts in sb_fej (their count is sb_fej's tag).
    bool HasLongTextButton = false;
    std::vector<int> PlusFieldIndexes;
    // The exit checks of the header edits by the VALID of their row (0 and above 15: none).
    // The rules of each check fill its entry; an edit whose entry is empty has no exit
    // handler. A check that raises keeps the focus in the edit.
    using HeaderExitCheck = std::function<void(Tbizfelfm& form, QLineEdit& edit)>;
    std::array<HeaderExitCheck, 16> HeaderExitChecks;

    // The keys shared by the header edits and the line input: Enter and Down forward, Up
    // back only from a control that is not the first of the window.
    static void b_visszaKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    // The header's buttons, each given the clicked button.
    void DictionaryButtonClick(ui::TParaButton& button);
    void MultiPickButtonClick(ui::TParaButton& button);
    void CustomerButtonClick(ui::TParaButton& button);
    void CycleButtonClick(ui::TParaButton& button);
    void DateButtonClick(ui::TParaButton& button);
    void MemoButtonClick(ui::TParaButton& button);
    void MarginButtonClick(ui::TParaButton& button);
    void EndItemsButtonClick(ui::TParaButton& button);
    void QuantitySumButtonClick(ui::TParaButton& button);

    // ---- line entry (every line is written at once under the temporary key)
    int InsertLineNo = 0;  // the number of the next appended line; 0: the next multiple of 10
    std::string LineStartArticle, LineStartWarehouse;
    double LineStartQuantity = 0;  // of the line being edited, already in the stock figures
    bool AutoFocusNewLine = true;
    std::string CurrencyMask, HufMask;

    // The line commands; sender is the button or menu item that ran them.
    void UjtetelClick(QObject* sender);
    void ModositasClick();
    void TorlesClick();
    void b_okeClick(QObject* sender);
    void Mgsemtroljuk1Click();
    void MindensortorleseClick();
    void ElsosorClick();
    void ElozosorClick();
    void KovetkezosorClick();
    void UtolsosorClick();
    void b_plusClick();
    void b_minusClick();
    void VegeClick();
    void e_arukodkeresChange();
    void cb_filterClick();
    void b_forgsordumaClick();
    void b_forgsordumaStoreClick();
    void b_forgsordumaCancelClick();

    // ---- the line's article: by code, picker, barcode, partner and supplier code; the exit
    // events are given the control the focus goes to.
    bool CheckArticleUsable(const db::Dataset& Row, bool Silent);
    bool ArticleCodeValid(const std::string& Code, bool Silent);
    void b_aruvalClick();
    void dbe_arukodExit(QWidget* next);
    void q_forgsorARUKODValidate();
    void DBE_EANExit(QWidget* next);
    void dbe_partnerkodExit(QWidget* next);
    void DBE_szkodExit(QWidget* next);
    // ---- many lines at once: picked articles, a warehouse's whole stock, a product's
    // components; the serial numbers of the line.
    void tobbtetelClick();
    void teljesraktarkeszletClick();
    void ComponentsButtonClick();
    void b_gyszClick();
    std::string ComponentsProduct;  // the product whose components were appended last

    // ---- base documents chosen during entry: the choice dialog shown, the chosen documents'
    // header data, advance, lines and long text taken by its options; the lines of one
    // chosen version, priced again (reprice) or at the base's prices, in the base header's
    // line warehouse when the document has one (lineWarehouse).
    void AlapbizonylatkivalasztasaClick();
    void CopyBaseLines(const DocKey& base, bool reprice, bool lineWarehouse);

    // ---- line prices
    double LookupPrice(const std::string& DocType, const std::string& PriceColumn,
                       const std::string& ArticleCode, const std::string& LineWarehouse,
                       const std::string& Date, const std::string& SalesFlag,
                       const std::string& HeaderWarehouse, const std::string& Currency,
                       double Rate);
    // The article's list price in the document's currency at its rate, as a line filled from
    // its article gets it: every path that prices a line from the master data asks this.
    double DocumentListPrice(const std::string& PriceColumn, const std::string& ArticleCode,
                             const std::string& LineWarehouse, const std::string& Date);
    // Fills the current line from its article; sender is the edit or button the article
    // was chosen with (others, as the form itself, skip the copy of the article's columns).
    void FillLineFromArticle(QObject* sender);
    void ApplyLineDiscount(const std::string& Date);
    void RepriceAllLines();
    bool PromoPriceApplies(const std::string&) const { return false; }
    // The header events that touch the line prices.
    void ExchangeRateExit();
    void PriceColumnExit(const std::string& text);
    void HeaderWarehouseExit(const std::string& text);
    void q_forgfejDEVIZANEMChange();
    void q_forgfejDEFAULT_ARChange();
    PriceQueries priceQueries;

    // ---- the stock of the line: the free stock per warehouse, the line's warehouse
    void ShowFreeStockPanel();
    void openStockPanel();
    // The senders of the line warehouse check: the warehouse edit's exit, the pick button, a
    // double click on a stock row, the store.
    enum class WarehouseSender { Edit, Pick, Grid, Store };
    bool ValidateLineWarehouse(WarehouseSender sender);
    db::Query q_rkeszlet;

    // ---- the customer: found by the typed code and checked against the type (the refusals
    // shown), taken into the entry state (the invoice appearance decided unless the store
    // takes him), applied on leaving the code edit, and whether he may only pay cash.
    bool FindCustomer(const std::string& code, std::string& errors, bool offerPicker = true);
    void TakeCustomerData(bool byStore = true);
    void ApplyCustomer(QLineEdit& edit);
    std::optional<std::string> CashOnlyReason() const;
    CustomerDebts Debts;
    // The customer's cash purchases this month, shown while the payable panel shows.
    void ShowMonthlyCash();
    // The walk-in customers' names used before: the list, its search and its choice.
    void ShowCashNameList();
    void e_keresChange();
    void b_kpkivalasztClick();
    void b_kpmegsemClick();

    // ---- the header's exit checks by the VALID of their row; a refusal keeps the focus
    void CompletionDateExit(QLineEdit& edit);  // 4
    void PaymentMethodExit(QLineEdit& edit);   // 5
    void PostcodeExit(QLineEdit& edit);        // 6
    void AdvanceListExit(QLineEdit& edit);     // 7
    void HeaderArticleExit(QLineEdit& edit);   // 9
    void WarehouseCodeExit(QLineEdit& edit);   // 10
    void FinancialDateExit(QLineEdit& edit);   // 13
    void ArticleVatExit(QLineEdit& edit);      // 15
    // The header's field events.
    void q_forgfejFIZMODChange();
    void q_forgfejTELJKELTValidate();
    void q_forgfejTELJKELTChange();
    // A completion date must be a date; a future one on a sales document is asked. Raises
    // instead of answering false.
    bool CheckFulfilmentDate(const std::string& date);
    bool CheckDueDate(const std::string& date);
    // The payment method's refusals as its header check gives them; raises after the message.
    // While a bulk command adds lines (AutoFocusNewLine off) every method passes.
    bool CheckPaymentMethod(const std::string& code);
    // The look-up text PF1_<field> read again for the header's value.
    void RefreshPlusField(const std::string& field);

    // ---- the data check without storing, and the trial print of the draft
    bool CheckDocument();
    void Bizonylatadatainakellenrzse1Click();
    void Nyomtatsielnzetikp1Click();

    // ---- storing: the checks and the header completed, then the numbering and the writes
    void BizonylatbefejezeseClick();
    // Opens q_sz_fizmod on the payment method (unless open on it) and refreshes its
    // look-up text.
    void LoadPaymentMethod(const std::string& code);
    db::Query q_sz_fizmod;
    db::Query q_kpsnev;

    // Recomputes the totals under the lines and shows them.
    void RecalcTotals(QObject* sender = nullptr);
    void SetAmountFormats();

    // The entry's own datasets.
    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_biztip;
    db::Query q_vezerlo;
    db::Query q_sorvezerlo;
    db::Query q_sz_arforma;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void buildHeaderArea(ui::FormBuilder& build, QWidget* parent);
    void buildDebtPanel(ui::FormBuilder& build, QWidget* parent);
    void buildLineArea(ui::FormBuilder& build, QWidget* parent);
    void buildLineInput(ui::FormBuilder& build, QWidget* parent);
    void buildCommentPanel(ui::FormBuilder& build, QWidget* parent);
    void buildTotalsPanel(ui::FormBuilder& build, QWidget* parent);
    void buildStockPanel(ui::FormBuilder& build, QWidget* parent);

    // The steps of a showing.
    void resetEntry();
    void readDocTypes();
    void openDocument();
    void buildHeaderPanel();
    void showDebtPanel();
    void applyLinePanel();
    // False when a base was processed meanwhile (the user was told): the entry closes.
    bool appendHeader();
    void readyForLines();
    void setLineEntryEnabled(bool enabled);
    // Removes a document left without a store.
    void dropDraft();

    // Base documents and new versions: the header from the base, the bases (and their
    // derived documents) taken for the entry, their lines copied. False when a base was
    // processed by another workstation since the list showed it: the user is told.
    bool takeOverBaseDocuments();
    bool takeOverHeader(const std::vector<std::string>& numbers);
    void takeOverPayment();
    void runCheckKeepingValue(const std::string& name, int valid);
    void takeOverLines(bool keepPrices, bool severalBases);
    std::vector<DocKey> takeDerivedComments(const std::string& baseNumber);
    DocKey entryDocKey() const;
    void copyBaseLine(const DocKey& base, double quantity, bool keepPrices);
    bool postCopiedLine();
    void appendHandlingCosts(const std::vector<DocKey>& derived);

    // The steps of a choice of base documents during entry.
    Talapbizfm* baseChoiceDialog();
    void takeChosenHeader(const Talapbizfm& choice, bool bookAdvance);
    void takeChosenLongText(const DocKey& base);
    void copyChosenLinePrice(const Talapbizfm& choice, bool reprice);
    void finishChosenLine(const db::Dataset& from, const std::string& article,
                          const std::string& vatCode);

    // The header panel's parts.
    void attachHeaderEdits(const std::vector<masterdata::VezerloRow>& rows);
    void headerButton(ui::TParaButton& button, const masterdata::ButtonSpec& spec);
    core::PickFilter headerFilter(const ui::TParaButton& button);
    QLineEdit* headerEdit(const std::string& field) const;
    // afterPick: the check of a value just picked with the field's button.
    void runExitCheck(QLineEdit* edit, bool afterPick = false);
    bool headerEditing() const;
    bool lineEditing() const;
    void focusAfter(QWidget* control);

    // The line protocol (dataset events of q_forgsor).
    void connectLineEvents();
    void q_forgsorAfterInsert();
    void q_forgsorBeforePost();
    void q_forgsorAfterPost();
    void q_forgsorBeforeEdit();
    void q_forgsorBeforeCancel();
    void q_forgsorBeforeDelete();
    void q_forgsorAfterScroll();
    void p_sorinputExit(QWidget* leaving, QWidget* entering);
    void checkLineInteractively(const std::string& article);
    [[noreturn]] void refuseLine(const std::string& message, QWidget* focus);
    HeaderPricing headerPricing() const;
    EntryKey entryKey() const;
    bool refusedWhileLineEdited();
    void relocateLine(int line);
    void connectPriceEvents();
    void connectArticleEvents();
    bool articleLookupSkipped(QWidget* next) const;
    void takeArticle(QObject* sender, bool refill);
    // The article picker set up for the document; whether something was chosen.
    bool showArticlePicker(bool many);
    // The bulk commands' frame: controls off, no focus moves, the totals once at the end.
    void appendLines(const std::function<void()>& append);
    void fillBulkLine(const std::string& article, const std::string& priceColumn);
    std::string priceDate() const;
    PriceCustomer priceCustomer() const;
    void applyWarehouseRule(bool articleChanged);
    void repriceLines(const std::function<void()>& reprice);
    // The store's steps.
    [[noreturn]] void refuseStore(const std::string& message, QWidget* focus = nullptr);
    [[noreturn]] void stopStore();
    QLineEdit* panelEdit(const std::string& field) const { return headerEdit(field); }
    void runHeaderCheck(const std::string& field, int valid);
    void checkStoreHeader();
    void checkStoreCustomer();
    void checkStorePayment();
    void checkStoreAdvance();
    void completeStoreHeader();
    void checkStoreLines();
    // Whether the current stored line asks more than its free stock (the shortage shown).
    bool lineBeyondFreeStock();
    bool checkDocumentProduct();
    bool checkDocumentAdvance();
    bool checkDocumentLines();
    void decideOnlineReport();
    void finishStoreHeader();
    // The second half of the store: the entry's state handed to the store's rules, the
    // number shown and printed.
    void storeDocument();
    EntryDocument storedDocument() const;
    bool paidAtCashDesk() const;
    void restoreAfterFailedStore(const std::map<std::string, db::Value>& before);
    // What the header's edits hold for the totals: the document discount, rate and VAT flag.
    TotalsHeader typedTotals() const;
    // The store's look-up of the header's customer code.
    bool FindCustomer();

    void showTotals();
    // The price and stock limits of the line (the stock panel's seam: nothing shown yet).
    bool priceQueryOpen() const { return priceQueries.q_ar.Active(); }
    bool CheckMinimumPrice();
    bool CheckDiscountLimits(bool ShowMessages);
    bool IsListedGroupPrice();
    double FreeStockForLine();
    bool articleStocked(const std::string& article);
    // What a walk over the stored lines reads once for the whole document; none outside one.
    std::shared_ptr<const DocumentLineLookups> walkLookups_;
    // A walk keeps the lines' grid and edits still while it passes the rows: nobody watches
    // them pass, and telling every control of every row cost more than the checks on a long
    // document. A check that speaks to the user about the line lets them show it first.
    bool walkHoldsControls_ = false;
    void showWalkedLine();
    class LineWalk {
      public:
        explicit LineWalk(Tbizfelfm& form);
        ~LineWalk();
        LineWalk(const LineWalk&) = delete;
        LineWalk& operator=(const LineWalk&) = delete;

      private:
        Tbizfelfm& form_;
    };
    void ensurePriceRows();
    std::string discountLimitReason(double discount);
    // The header validators of the discount (VALID 3) and the product quantity (VALID 11).
    bool CheckDiscountPercent(QLineEdit& edit);
    void HeaderDiscountExit(QLineEdit& edit);
    void HeaderQuantityExit(QLineEdit& edit);
    void connectLimitEvents();
    void connectCustomerEvents();
    void showCustomerDebts();
    void copyCustomerToHeader();
    void enableWalkInEdits();
    void showPayablePanel(const PayMethod& method);
    void connectHeaderChecks();
    void connectHeaderFieldEvents();
    void sizeNameFields(db::Dataset& header);
    // The VAT code of every line at the date (from the article's own code with fromArticles);
    // whether a line changed.
    bool lineVatPass(const std::string& date, bool fromArticles);
    [[noreturn]] void refuseField(const std::string& message, QWidget* focus);
    void buildCashNamePanel(ui::FormBuilder& build, QWidget* parent);
    void keepTypedText(ui::TParaButton& button, QLineEdit* edit);

    core::Td& td_;
    DocType type_;
    db::UpdateSql usql_forgfej;
    db::UpdateSql usql_forgsor;
    ui::DataSource ds_forgfej;
    ui::DataSource ds_forgsor;
    std::unique_ptr<masterdata::VezerloPanel> headerPanel_;

    QMenuBar* almenu;
    QAction* Ttel1;
    QAction* Tbbcikkkivlasztsaegyszerre1;
    QAction* Alapbizonylatkivlasztsa1;
    QSplitter* Splitter1;
    ui::ScrollBox* sb_fej;
    QWidget* p_tartozas;
    QLabel* l_tartft1;
    QLabel* l_tartft2;
    QLabel* l_tartnap1;
    QLabel* l_tartnap2;
    QLabel* l_tartozas1;
    QLabel* l_tartozas2;
    QLabel* l_tartozasossz;
    QLabel* l_csakkp;
    QLabel* l_hitelkeret;
    QLabel* l_hitelkeretossz;
    QWidget* p_fizetendo;
    QWidget* p_sorok;
    QWidget* p_sorinput;
    QWidget* p_keszlet;
    QWidget* p_nevek;
    QWidget* p_kpsnev = nullptr;
    QLineEdit* e_keres = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    ui::DataSource ds_kpsnev;
    QWidget* p_forgsorduma;
    QWidget* p_osszesen;
    ui::DBGrid* g_sorok;
    ui::DBNavigator* nav_sor;
    QLineEdit* e_arukodkeres;
    QLabel* l_drovik;
    QLabel* l_havikp;
    QLabel* l_kpsum;
    // the totals panel
    QLabel* l_lista;
    QLabel* l_sumlistasz;
    QLabel* l_listaft;
    QLabel* l_sumeng;
    QLabel* l_netto;
    QLabel* l_afa;
    QLabel* l_brutto;
    QLabel* l_sumveg;
    QLabel* l_szumbrutto;
    QLabel* l_szumbruttosz;
    QLabel* l_fizetendo;
    QLabel* l_fizetendosz;
    // the search box and the line comment
    QCheckBox* cb_filter;
    QLineEdit* e_forgsorduma;
    // the line input panel, bound to the lines
    ui::DBEdit* DBE_EAN;
    QLabel* l_ean;
    ui::DBEdit* dbe_partnerkod;
    QLabel* l_partnerkod;
    ui::DBEdit* DBE_szkod;
    QLabel* l_szkod;
    ui::DBEdit* dbe_gyarikod;
    QLabel* l_gyarikod;
    ui::DBEdit* dbe_arukod;
    ui::DBEdit* dbe_arunev;
    ui::DBEdit* dbe_arunev2;
    QLabel* l_raktar;
    QPushButton* b_raktar;
    ui::DBEdit* dbe_raktarsor;
    ui::DBEdit* dbe_raktarnev;
    ui::DBEdit* dbe_mennyiseg;
    QPushButton* b_plus;
    QPushButton* b_minus;
    QLabel* l_listaar;
    ui::DBEdit* dbe_ar;
    QLabel* l_afas;
    ui::DBEdit* dbe_afas;
    QLabel* l_engedmeny;
    ui::DBEdit* dbe_engszaz;
    ui::DBEdit* dbe_engert;
    ui::DBEdit* dbe_akcdev;
    QPushButton* b_forgsorduma;
    QPushButton* b_gyariszam;
    QPushButton* b_aruval;
    QPushButton* b_tobbcikk;
    QPushButton* b_uj;
    QPushButton* b_ok;
    QPushButton* b_megsem;
    QPushButton* b_modosit;
    QPushButton* b_torol;
    QPushButton* b_beszur;
    QPushButton* b_vege;
    // the gross price as the edit was entered
    double grossOnEnter_ = 0;
    bool leavingLinePanel_ = false;
    bool fillingLine_ = false;
    bool keepEndPhase_ = false;
    bool exitAfterPick_ = false;  // the exit check runs on a value just picked
    std::string countedArticle_;  // the article of the line as its edit started
    ui::DataSource ds_rkeszlet;
    ui::DBGrid* DBGrid2 = nullptr;
    QCheckBox* cb_mind = nullptr;
    std::optional<CustomerRecord> customer_;  // the customer last found
    CreditRules creditRules_;
    db::Query q_arupvezerlo;
    db::Query q_aruean;
    Td2 d2_;
    // The base headers and the lines of one of them; every version the opening locked or
    // made inactive, for the store to retire and the leaving to give back.
    db::Query q_forgfej1;
    db::Query q_forgsor1;
    std::vector<TakenVersion> takenVersions_;
    double baseRate_ = 1;
    std::string typeCurrency_;
};

}  // namespace zerib::documents
