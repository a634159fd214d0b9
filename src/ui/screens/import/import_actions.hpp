#pragma once
// The three long actions on the stored statements: regenerating a
// contract's hakediş documents, importing the Dolmira 2026 statements and
// integrating them into the contract's chain. Each confirms on the UI thread,
// takes the application's one long-job slot and runs on a background task
// that reports through the shell's dialogs, status line and operation log.
namespace zorvet::ui {

class PageContext;

// "Evrakları Yenile" of the statements tab.
void RegenerateHakedisDocuments(PageContext& app);
// "Dolmira 2026 Hakedişlerini İçe Aktar".
void ImportDolmiraRecords(PageContext& app);
// "Dolmira 2026 Hakedişlerini Entegre Et (Mart 1 / Nisan 2 / Mayıs 3)" and the
// statements tab's "Dolmira 2026 Entegrasyonu".
void IntegrateDolmiraRecords(PageContext& app);

}  // namespace zorvet::ui
