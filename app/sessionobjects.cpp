#include "sessionobjects.h"

#include <filesystem>

#include "core/Password.h"
#include "core/formcatalog.h"
#include "core/getdatum.h"
#include "core/menujog.h"
#include "core/menujogfm.h"
#include "core/schemapatch.h"
#include "core/sorszamell.h"
#include "pendingform.h"
#include "platform/ui/application.h"

namespace zerib::app {

core::Tzeribmainfm& createSessionObjects(DataModules& modules) {
    ui::FormRegistry& forms = ui::forms();
    // The forms the menu opens whose units are in; the rest open as stand-ins.
    core::RegisterFormClass<core::Tmenujogfm>("Tmenujogfm");
    core::RegisterFormClass<core::Tsorszamellfm>("Tsorszamellfm");
    auto& mainForm = forms.get<core::Tzeribmainfm>();
    modules.d.emplace();
    forms.get<PendingForm<"cikktorzsfm">>();
    forms.get<PendingForm<"ugyfeltorzsfm">>();
    forms.get<PendingForm<"bizfelfm">>();
    forms.get<PendingForm<"keresfm">>();
    forms.get<PendingForm<"rkeszletfm">>();
    // The finance data module TP joins here.
    auto& passwordForm = forms.get<core::TPasswordFM>();
    const auto applyAllMenuRights = [&mainForm] { core::ApplyAllMenuRights(*core::d, mainForm); };
    mainForm.Steps.ShowLogin = [&passwordForm] { return passwordForm.ShowLogin(false); };
    mainForm.Steps.ChangeOwnPassword = [&passwordForm] { passwordForm.ShowLogin(true); };
    mainForm.Steps.ApplyAllMenuRights = applyAllMenuRights;
    mainForm.Steps.RunSchemaPatches = [] {
        core::RunSchemaPatches(*core::d, std::filesystem::current_path());
    };
    passwordForm.AfterDatabaseSwitch = applyAllMenuRights;
    forms.get<PendingForm<"qexportfm">>();
    forms.get<PendingForm<"memoeditfm">>();
    forms.get<PendingForm<"kartonfm">>();
    forms.get<PendingForm<"kkeszletfm">>();
    forms.get<core::TgetdatumFm>();
    forms.get<PendingForm<"torzsfm">>();
    forms.get<PendingForm<"artorzsfm">>();
    forms.get<PendingForm<"alapbizfm">>();
    forms.get<PendingForm<"forgvegfm">>();
    forms.get<PendingForm<"PegyenlegFm">>();
    forms.get<PendingForm<"kepnezfm">>();
    forms.get<PendingForm<"NtaxFm">>();
    forms.get<PendingForm<"helyesbitofm">>();
    forms.get<PendingForm<"hitelkeretFm">>();
    // The document data module Td2 joins here.
    forms.get<PendingForm<"PzarFm">>();
    forms.get<PendingForm<"matrixfm">>();
    forms.get<PendingForm<"visszaru2fm">>();
    forms.get<PendingForm<"helyesbitoinditfm">>();
    forms.get<PendingForm<"weblistaGFm">>();
    forms.get<PendingForm<"keszgenfm">>();
    forms.get<PendingForm<"visszajarofm">>();
    forms.get<PendingForm<"tavoliktfm">>();
    forms.get<PendingForm<"arszorozfm">>();
    // The question dialog Tmsgfm comes next in the order; it is made anew for each question.
    forms.get<PendingForm<"hozzaadfm">>();
    forms.get<PendingForm<"torzsbrindelfm">>();
    forms.get<PendingForm<"bizossz2fm">>();
    forms.get<PendingForm<"GySzfm">>();
    forms.get<PendingForm<"nyomoz_ujfm">>();
    forms.get<PendingForm<"Xmlbe2Fm">>();
    forms.get<PendingForm<"torzs_acsop1fm">>();
    forms.get<PendingForm<"EDIfm">>();
    forms.get<PendingForm<"szrendbeofm">>();
    forms.get<PendingForm<"rkeszgenfm">>();
    forms.get<PendingForm<"szamlavalasztfm">>();
    forms.get<PendingForm<"ptfelfm">>();
    forms.get<PendingForm<"navinfofm">>();
    forms.get<PendingForm<"navonlinefm">>();
    forms.get<PendingForm<"printpldfm">>();
    forms.get<PendingForm<"ugyfelfm">>();
    forms.get<PendingForm<"tobsafm">>();
    forms.get<PendingForm<"Lelujrafm">>();
    return mainForm;
}

}  // namespace zerib::app
