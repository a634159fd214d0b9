// "Hakediş Kayıtları": the stored statements of one company or of all, the
// selected one's details, and the actions on it and on the chain.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/company_documents.hpp"
#include "store/hakedis_records.hpp"
#include "ui/screens/chain_dialogs.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history_records_logic.hpp"
#include "ui/screens/history_tabs.hpp"
#include "ui/shell/app.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {

namespace {

// Holds the chosen company's documents in docs_, where table row i stands for docs_[i].
// Construction, a new company choice and the refresh button all go through loadChosen(), which
// replaces documents and rows together. Picking a row sets selected_, and the buttons reach that
// statement through selected().
class RecordsTab : public QWidget {
 public:
  explicit RecordsTab(App& app) : app_(app) {
    setObjectName(QStringLiteral("hakedisRecordsTab"));
    const Palette p = app.Palette();
    // The table, detail label, combo box and count label must all exist before buildBody() lays
    // them out and loadChosen() writes to them.
    buildTable();
    detail_ = new QLabel(Q(records::kPickStatement));
    detail_->setObjectName(QStringLiteral("recordsDetail"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Feedbacks read;
    choices_ = records::CompanyChoices(app.store(), read);
    Replay(app, read);
    select_ = new QComboBox;
    for (const auto& c : choices_) select_->addItem(Q(c.name));
    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("recordsCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setAccessibleDescription(QStringLiteral("Durum"));
    // Connected after the items are added: the first item put into an empty combo box becomes
    // current and emits this signal, which would run loadChosen() while count_ is still null. The
    // first listing therefore needs the explicit call at the end of the constructor.
    connect(select_, &QComboBox::currentTextChanged, this, [this](const QString&) { loadChosen(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panelCard(p, QStringLiteral("Hakediş Kayıtları ve Evraklar"),
                                QStringLiteral("Firma seçip o firmaya ait tüm hakedişleri görebilir, seçtiğinizi "
                                               "düzenleyebilirsiniz."),
                                buildBody(p)));
    loadChosen();  // "Tüm Firmalar" is chosen first
  }

 private:
  void buildTable() {
    table_ = new DataTable(records::TableHeaders(), records::TableWidths());
    table_->setObjectName(QStringLiteral("recordsTable"));
    table_->SetEmptyText(Q(records::kEmptyText));
    // Column 4 takes its tone from the word in the cell; every other column gets 0.
    table_->ColumnTone = [](int column, const std::string& text) {
      return column == 4 ? statusWordImportance(text) : 0;
    };
    // A row outside docs_, such as -1, returns early and leaves the previous selection and its
    // detail text standing.
    table_->OnSelect = [this](int row) {
      if (row < 0 || row >= static_cast<int>(docs_.size())) return;
      selected_ = row;
      const store::CompanyDocument& doc = docs_[static_cast<size_t>(row)];
      // The record is read from the store at each selection. A failed read is not handled here:
      // the whole result goes to DetailText, which has a text for it.
      detail_->setText(Q(records::DetailText(doc, store::GetHakedisRecord(app_.store(), doc.RecordID))));
    };
  }

  QWidget* buildBody(const Palette& p) {
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(
        formSection(p, QStringLiteral("FİRMA SEÇİMİ"), 2,
                    {fieldWithHint(p, QStringLiteral("Firma"),
                                   QStringLiteral("Seçilen firmanın tüm işlerine ait hakedişler listelenir"), select_),
                     field(p, QStringLiteral("Durum"), count_)}));
    count_->setAccessibleName(QString());  // its text is what a reader should read
    box->addWidget(transparentSpacer(8));
    // Without a strip its spacer is skipped too, so the gap above the table stays at 8 instead of
    // growing to 16.
    if (QWidget* strip = ChainWarningStrip(app_)) {
      box->addWidget(strip);
      box->addWidget(transparentSpacer(8));
    }
    // The one item with a stretch factor, so the table takes the spare height.
    box->addWidget(table_->Fill(180), 1);
    box->addWidget(transparentSpacer(8));
    box->addWidget(actionBar(buildButtons()));
    box->addWidget(transparentSpacer(8));
    box->addWidget(detail_);
    return body;
  }

  // The first two buttons need a statement and do nothing more when selected() returns null, since
  // it has already shown the warning.
  std::vector<QWidget*> buildButtons() {
    return {
        primaryButton(QStringLiteral("Seçili Hakedişi Düzenle"), "document",
                      [this] {
                        if (const store::CompanyDocument* doc = selected()) OpenHakedisRecord(app_, doc->RecordID);
                      }),
        newButton(QStringLiteral("Evrakı Aç"), "folderOpen",
                  [this] {
                    if (const store::CompanyDocument* doc = selected())
                      Replay(app_, records::OpenDocument(app_.platform(), *doc));
                  }),
        newButton(QStringLiteral("Yenile"), "viewRefresh", [this] { loadChosen(); }),
        newButton(QStringLiteral("Tutarlılık Denetimi"), "warning", [this] { ShowChainReportDialog(app_); }),
        newButton(QStringLiteral("Evrakları Yenile"), "viewRefresh", [this] { app_.Open(Destination::Regenerate); }),
        newButton(QStringLiteral("Dolmira 2026 Entegrasyonu"), "download", [this] { app_.Open(Destination::Integrate); }),
    };
  }

  // The selected listed statement, or null after the warning.
  const store::CompanyDocument* selected() {
    // Catches the -1 that load() leaves behind, so a button pressed right after a refresh warns
    // instead of indexing docs_.
    if (selected_ < 0 || selected_ >= static_cast<int>(docs_.size())) {
      app_.ShowWarning(records::kSelectFirst);
      return nullptr;
    }
    // Points into docs_, so it is valid until the next load() replaces the vector; don't keep it.
    return &docs_[static_cast<size_t>(selected_)];
  }

  // Goes from the shown name back to the id. A name not among the choices gives 0, the same id as
  // "Tüm Firmalar", and so lists all companies.
  void loadChosen() { load(records::CompanyIdOf(choices_, select_->currentText().toStdString())); }

  // Reads before changing any member: on failure it logs and returns, and the old documents, rows,
  // selection and count still match one another.
  void load(int64_t company_id) {
    auto docs = store::ListCompanyDocuments(app_.store(), company_id);
    if (!docs.ok()) {
      app_.Log("Firma evrakları okunamadı: " + docs.error().Text());
      return;
    }
    docs_ = std::move(*docs);
    // An old index would now mean another statement or lie past the end, so the selection and its
    // detail text are reset with the list.
    selected_ = -1;
    detail_->setText(Q(records::kPickStatement));
    std::vector<TableRow> rows;
    rows.reserve(docs_.size());
    // Rows are made in docs_ order, unsorted and unfiltered, because OnSelect uses the row number
    // as an index. With three documents, rows 0 to 2 are accepted and 3 is refused.
    for (const auto& doc : docs_) rows.push_back(records::TableRow(doc));
    table_->SetRows(std::move(rows));
    count_->setText(Q(records::CountText(docs_.size())));
  }

  App& app_;
  std::vector<store::CompanyDocument> docs_;
  // Index into docs_, or -1 when nothing is selected.
  int selected_ = -1;
  std::vector<records::CompanyChoice> choices_;
  QComboBox* select_ = nullptr;
  QLabel* count_ = nullptr;
  DataTable* table_ = nullptr;
  QLabel* detail_ = nullptr;
};

}  // namespace

// The tab is made without a parent, so the caller has to place it in one or delete it.
QWidget* HakedisRecordsTab(App& app) { return new RecordsTab(app); }

}  // namespace zorvet::ui
