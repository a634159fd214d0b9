// "Hakediş Kayıtları": the stored statements of one company or of all, the
// selected one's details, and the actions on it and on the chain.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/company_documents.hpp"
#include "store/hakedis_records.hpp"
#include "ui/screens/history/chain_dialogs.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/history/records_logic.hpp"
#include "ui/screens/kept_read.hpp"
#include "ui/screens/history/history_tabs.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/choice_box.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {

namespace {

constexpr const char* kListedIdsState = "history.records.ids";

class RecordsTab : public QWidget {
 public:
  RecordsTab(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("hakedisRecordsTab"));
    const Palette p = app.Palette();
    detail_ = new QLabel(Q(records::kPickStatement));
    detail_->setObjectName(QStringLiteral("recordsDetail"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Feedbacks read;
    choices_ = records::CompanyChoices(app.RecordStore(), read);
    Replay(app, read);
    // The card in place before its body is filled, each part made in it:
    // each level a filled widget is added to walks all of it again.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("Hakediş Kayıtları ve Evraklar"),
                                  QStringLiteral("Firma seçip o firmaya ait tüm hakedişleri görebilir, seçtiğinizi "
                                                 "düzenleyebilirsiniz."));
    box->setSpacing(0);
    FillBody(p, box);
    connect(select_, &QComboBox::currentTextChanged, this, [this](const QString&) { LoadChosen(); });
    LoadChosen();  // "Tüm Firmalar" is chosen first
  }

 private:
  // Made in its place in the card: a filled table added later is walked again.
  void BuildTable(QWidget* parent) {
    table_ = new DataTable(records::TableHeaders(), records::TableWidths(), parent);
    table_->setObjectName(QStringLiteral("recordsTable"));
    table_->SetEmptyText(Q(records::kEmptyText));
    table_->column_tone = [](int column, const std::string& text) {
      return column == 4 ? StatusWordImportance(text) : 0;
    };
    table_->on_select = [this](int row) {
      if (row >= 0) table_->Model()->EnsureRow(static_cast<size_t>(row));
      const store::CompanyDocument* doc = Listed(row);
      if (!doc) return;
      selected_ = row;
      detail_->setText(Q(records::DetailText(*doc, store::GetHakedisRecord(app_.RecordStore(), doc->RecordID))));
    };
  }

  void FillBody(const Palette& p, QVBoxLayout* box) {
    QWidget* body = box->parentWidget();
    box->addWidget(TitledFormGrid(
        p, QStringLiteral("FİRMA SEÇİMİ"), 2,
        {{QStringLiteral("Firma"), QStringLiteral("Seçilen firmanın tüm işlerine ait hakedişler listelenir"),
          [this](QWidget* at) -> QWidget* {
            select_ = new ChoiceBox(at);
            // Sized from a typical length: measuring every company's name costs a frame.
            select_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            select_->setMinimumContentsLength(24);
            QStringList names;
            names.reserve(static_cast<qsizetype>(choices_.size()));
            for (const auto& c : choices_) names.push_back(Q(c.name));
            select_->SetChoices(std::move(names));
            return select_;
          }},
         {QStringLiteral("Durum"), QString(),
          [this](QWidget* at) -> QWidget* {
            count_ = new QLabel(at);
            count_->setObjectName(QStringLiteral("recordsCount"));
            count_->setTextFormat(Qt::PlainText);
            count_->setAccessibleDescription(QStringLiteral("Durum"));
            return count_;
          }}},
        body));
    count_->setAccessibleName(QString());  // its text is what a reader should read
    box->addWidget(TransparentSpacer(8));
    if (QWidget* strip = ChainWarningStrip(app_)) {
      box->addWidget(strip);
      box->addWidget(TransparentSpacer(8));
    }
    BuildTable(body);
    box->addWidget(table_->Fill(180), 1);
    box->addWidget(TransparentSpacer(8));
    box->addWidget(ActionBar(BuildButtons(), body));
    box->addWidget(TransparentSpacer(8));
    box->addWidget(detail_);
  }

  std::vector<QWidget*> BuildButtons() {
    return {
        PrimaryButton(QStringLiteral("Seçili Hakedişi Düzenle"), "document",
                      [this] {
                        if (const store::CompanyDocument* doc = Selected()) OpenHakedisRecord(app_, doc->RecordID);
                      }),
        NewButton(QStringLiteral("Evrakı Aç"), "folderOpen",
                  [this] {
                    if (const store::CompanyDocument* doc = Selected())
                      Replay(app_, records::OpenDocument(app_.Desktop(), *doc));
                  }),
        NewButton(QStringLiteral("Yenile"), "viewRefresh", [this] { LoadChosen(true); }),
        CheckButton(),
        NewButton(QStringLiteral("Evrakları Yenile"), "viewRefresh", [this] { app_.Open(Destination::Regenerate); }),
        NewButton(QStringLiteral("Dolmira 2026 Entegrasyonu"), "download",
                  [this] { app_.Open(Destination::Integrate); }),
    };
  }

  // "Tutarlılık Denetimi" waits while its check runs.
  QPushButton* CheckButton() {
    auto self = std::make_shared<QPointer<QWidget>>();
    QPushButton* button = NewButton(QStringLiteral("Tutarlılık Denetimi"), "warning",
                                    [this, self] { ShowChainReportDialog(app_, self->data()); });
    *self = button;
    return button;
  }

  // The selected listed statement, or null after the warning.
  const store::CompanyDocument* Selected() {
    const store::CompanyDocument* doc = Listed(selected_);
    if (!doc) app_.ShowWarning(records::kSelectFirst);
    return doc;
  }

  // The document of a listed row once its block was read, else null.
  const store::CompanyDocument* Listed(int row) const {
    if (row < 0 || row >= static_cast<int>(ids_.size())) return nullptr;
    auto it = docs_.find(ids_[static_cast<size_t>(row)]);
    return it == docs_.end() ? nullptr : &it->second;
  }

  // `again`: read the store even when the listing kept from before is current.
  void LoadChosen(bool again = false) {
    Load(records::CompanyIdOf(choices_, select_->currentText().toStdString()), again);
  }

  // The ids in their order at once, the rows a block at a time as they are
  // shown: ten years of statements would otherwise be read on every visit.
  // A listing not kept from before is read beside the UI thread, as its first
  // read of a ten-year store takes longer than a frame; the rows listed stay
  // until it ends, and stay too when it fails.
  void Load(int64_t company_id, bool again) {
    // Counted before a kept listing is shown too, so a read still running drops its result.
    const int asked = ++asked_;
    if (!again)
      if (const auto* kept = KeptFor<std::vector<int64_t>>(app_, kListedIdsState, company_id)) return Show(*kept);
    count_->setText(Q(records::kReading));
    table_->SetEmptyText(Q(records::kReading));
    store::Store& store = app_.RecordStore();
    const uint64_t generation = store.Generation();  // before the read it stands for
    app_.ReadBeside(this, [this, &store, company_id, generation, asked]() -> std::function<void()> {
      auto read = store::ListCompanyDocumentIds(store, company_id);
      return [this, company_id, generation, asked, read = std::move(read)]() mutable {
        if (asked != asked_) return;  // a later choice is read instead
        if (read.ok()) return Show(*Keep(app_, kListedIdsState, company_id, generation, std::move(*read)));
        app_.PageState(kListedIdsState).reset();
        app_.Log("Firma evrakları okunamadı: " + read.error().Text());
        table_->SetEmptyText(Q(records::kEmptyText));
        count_->setText(Q(records::CountText(ids_.size())));
      };
    });
  }

  void Show(const std::vector<int64_t>& ids) {
    ids_ = ids;
    docs_.clear();
    selected_ = -1;
    detail_->setText(Q(records::kPickStatement));
    table_->SetEmptyText(Q(records::kEmptyText));
    table_->SetPagedRows(static_cast<int>(ids_.size()),
                         [this](int first, int count) { return RowsFrom(first, count); });
    count_->setText(Q(records::CountText(ids_.size())));
  }

  std::vector<TableRow> RowsFrom(int first, int count) {
    std::vector<int64_t> wanted(ids_.begin() + first, ids_.begin() + first + count);
    auto docs = store::GetCompanyDocuments(app_.RecordStore(), wanted);
    if (!docs.ok()) {
      app_.Log("Firma evrakları okunamadı: " + docs.error().Text());
      return {};
    }
    std::vector<TableRow> rows;
    rows.reserve(wanted.size());
    size_t at = 0;
    for (int64_t id : wanted) {
      // A record deleted since the ids were read keeps its row blank.
      if (at < docs->size() && (*docs)[at].RecordID == id) {
        rows.push_back(records::TableRow((*docs)[at]));
        docs_[id] = std::move((*docs)[at++]);
      } else {
        rows.emplace_back();
      }
    }
    return rows;
  }

  PageContext& app_;
  std::vector<int64_t> ids_;                        // the listed records, in order
  std::map<int64_t, store::CompanyDocument> docs_;  // those read so far
  int selected_ = -1;
  int asked_ = 0;  // the latest listing asked for
  std::vector<records::CompanyChoice> choices_;
  ChoiceBox* select_ = nullptr;
  QLabel* count_ = nullptr;
  DataTable* table_ = nullptr;
  QLabel* detail_ = nullptr;
};

}  // namespace

QWidget* HakedisRecordsTab(PageContext& app, QWidget* parent) { return new RecordsTab(app, parent); }

}  // namespace zorvet::ui
