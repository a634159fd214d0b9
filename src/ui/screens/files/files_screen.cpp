/*
 * Builds a page of four cards and ties their widgets to the reads and writes of the logic
 * functions. A search or a successful write does not refresh the widgets: a whole new FilesScreen
 * is built from the search text kept in the context's page state, so a handler must not use the
 * old page afterwards. The list starts from ids alone; the table asks RowsFrom for blocks of rows,
 * which fill files_, and Select takes the chosen file from there for opening, locking and
 * reopening.
 */
#include "ui/screens/files/files_screen.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/files/files_logic.hpp"
#include "ui/screens/kept_read.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/choice_box.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Keys into the context's page state, which outlives a single page. They must stay distinct,
// because each one holds a value of another type.
constexpr const char* kSearchState = "files.search";
constexpr const char* kChoicesState = "files.contracts";
constexpr const char* kIdsState = "files.ids";

// The works of the select with their texts, as read for the last visit.
struct ContractChoices {
  std::shared_ptr<const std::vector<store::Contract>> contracts;
  // Built in the order of the contracts, by the same function that later matches the chosen text
  // to its contract.
  QStringList texts;
};

// Columns count from 0 as in FileCells: 3 is the status, 4 the lock word. The other columns get
// the neutral tone 0.
int FileCellTone(int column, const std::string& text) {
  if (column == 3) return StatusWordImportance(text);
  if (column == 4) return LockWordImportance(text);
  return 0;
}

// Shows what an action said and, when it changed the store, the page again.
// Nothing of the old page is touched afterwards: it is being replaced.
void Finish(PageContext& app, const FilesAction& out) {
  // Messages go out before the rebuild. `out` belongs to the caller's stack and not to the page,
  // so replacing the page cannot take it away.
  Replay(app, out.messages);
  if (out.rebuild) ShowFilesScreen(app);
}

}  // namespace

FilesScreen::FilesScreen(PageContext& app, std::string search, QWidget* parent)
    : QWidget(parent), app_(app), search_(std::move(search)) {
  setObjectName(QStringLiteral("filesScreen"));
  auto* column = Column(this, 12);
  column->addWidget(NewFileLookupCard(app, {}, this));
  BuildSearchCard(column);
  BuildNewFileCard(column);
  BuildListCard(column);
}

void FilesScreen::BuildSearchCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("LİSTEDE ARA"),
                 QStringLiteral("Numarayı bilmiyorsanız iş adı, firma veya sözleşme numarasıyla arayın."));
  // Building the grid runs the field's maker, which sets search_entry_. The pointer is read below,
  // so the grid has to come first.
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("ARAMA"), 1,
      {EntryField(QStringLiteral("Arama"), search_entry_, "Search", search_, "Dosya no, iş adı, firma veya sözleşme no",
                  QStringLiteral("Boş bırakılırsa tüm dosyalar"))},
      box->parentWidget()));
  // The handlers capture the context and the entry instead of the page. Text(entry) copies the
  // typed text before the call begins, so the search survives the replacement of the entry it came
  // from.
  PageContext* app = &app_;
  QLineEdit* entry = search_entry_;
  connect(entry, &QLineEdit::returnPressed, this, [app, entry] { ShowFilesScreenSearch(*app, Text(entry)); });
  box->addWidget(ActionBar(
      {
          NewButton(QStringLiteral("Listede Ara"), "search",
                    [app, entry] { ShowFilesScreenSearch(*app, Text(entry)); }),
          NewButton(QStringLiteral("Aramayı Temizle"), "delete", [app] { ShowFilesScreenSearch(*app, ""); }),
      },
      box->parentWidget()));
}

void FilesScreen::BuildNewFileCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("YENİ DOSYA"),
                 QStringLiteral("Var olan bir işe dosya numarası vermek için kullanılır. Yeni bir iş için "
                                "\"Yeni İş Oluştur\"."));
  // The contracts do not depend on the search, hence the constant 0 where the list of ids passes
  // its search text. A failed read returns an empty optional, and the code below copes with a null
  // result by offering no choices.
  const ContractChoices* read = KeptOrRead<ContractChoices>(app_, kChoicesState, 0, [this] {
    std::optional<ContractChoices> out;
    auto contracts = store::ListContractChoices(app_.RecordStore());
    if (!contracts.ok()) return out;
    out.emplace();
    out->texts.reserve(static_cast<qsizetype>(contracts->size()));
    for (const auto& c : *contracts) out->texts.push_back(Q(ContractChoiceText(c)));
    // Moving empties the source list, so this must stay after the loop that makes the texts.
    out->contracts = std::make_shared<const std::vector<store::Contract>>(std::move(*contracts));
    return out;
  });
  // Holding a share of its own keeps the contracts alive for this page, even if the kept read is
  // replaced meanwhile.
  if (read) contracts_ = read->contracts;
  // Only a starting value for the entry: the user may type over it, and what stands there on the
  // click is what gets sent.
  const std::string next_no = store::SuggestNextFileNo(app_.RecordStore(), app_.TimeSource().Today().year);
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("DOSYA TANIMI"), 3,
      {TopAligned({QStringLiteral("İş / Sözleşme"), QString(),
                   [this, read](QWidget* at) -> QWidget* {
                     contract_select_ = new ChoiceBox(at);
                     contract_select_->setObjectName(QStringLiteral("ContractSelect"));
                     // Sized from a typical length: measuring thousands of entries costs a frame.
                     contract_select_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                     contract_select_->setMinimumContentsLength(24);
                     contract_select_->SetChoices(read ? read->texts : QStringList());
                     return contract_select_;
                   }}),
       EntryField(QStringLiteral("Dosya No"), file_no_, "FileNo", next_no, "", QStringLiteral("2026/1 biçiminde")),
       TopAligned(EntryField(QStringLiteral("Dosya Adı"), file_name_, "FileName"))},
      box->parentWidget()));
  box->addWidget(ActionBar(
      {
          NewButton(QStringLiteral("Dosya Oluştur / Güncelle"), "", [this] { CreateOrUpdate(); }),
          [this] {
            // The lookup card above has a "Dosyayı Aç" of its own.
            QPushButton* open = NewButton(QStringLiteral("Dosyayı Aç"), "", [this] { OpenSelected(); });
            open->setAccessibleName(QStringLiteral("Seçili Dosyayı Aç"));
            return open;
          }(),
          NewButton(QStringLiteral("Dosyayı Kilitle"), "", [this] { LockSelected(); }),
          NewButton(QStringLiteral("Revize Aç"), "", [this] { ReopenSelected(); }),
      },
      box->parentWidget()));
}

void FilesScreen::BuildListCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("ÇALIŞMA DOSYALARI"), QString(), 1);
  // Kept under the search text, so ids read for one search are not shown for another.
  const std::vector<int64_t>* ids = KeptOrRead<std::vector<int64_t>>(app_, kIdsState, search_, [this] {
    FilesRead read = ReadFileIds(app_.RecordStore(), search_);
    Replay(app_, read.messages);
    // ReadFileIds adds a message only on failure. No message therefore means a good read, even
    // with zero ids, while a failed one is handed back as nothing to keep.
    return read.messages.Items().empty() ? std::optional(std::move(read.ids)) : std::nullopt;
  });
  // The page works on its own copy: row numbers are positions in ids_, and they must keep meaning
  // the same files as long as the table stands.
  if (ids) ids_ = *ids;
  // Seven headers, seven widths and the seven cells of FileCells belong together; a new column
  // needs a change in all three, and in FileCellTone when it moves the status or the lock.
  table_ = new DataTable({"Dosya No", "İş Adı", "Yüklenici", "Durum", "Kilit", "Revize", "Son İşlem"},
                         {110, 320, 220, 140, 80, 80, 300}, box->parentWidget());
  table_->setObjectName(QStringLiteral("filesTable"));
  table_->SetEmptyText(Q(kFilesEmptyText));
  table_->column_tone = FileCellTone;
  // Ids at once, rows a block at a time as they are shown: ten years of
  // files would otherwise be read and filled on every visit.
  table_->SetPagedRows(static_cast<int>(ids_.size()), [this](int first, int count) { return RowsFrom(first, count); });
  table_->on_select = [this](int row) { Select(row); };

  detail_ = new FlexText(Q(kFilesDetailPrompt));
  detail_->setTextFormat(Qt::PlainText);
  detail_->setObjectName(QStringLiteral("fileDetail"));
  box->addWidget(table_->Fill(160), 1);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(detail_);
}

std::vector<TableRow> FilesScreen::RowsFrom(int first, int count) {
  // A file deleted since the ids were read keeps its row blank.
  return RowsByIds(
      ids_, first, count,
      [this](const std::vector<int64_t>& wanted) {
        Feedbacks messages;
        std::vector<store::WorkFile> files = ReadFilesById(app_.RecordStore(), wanted, messages);
        Replay(app_, messages);
        return files;
      },
      FileCells, files_);
}

void FilesScreen::Select(int row) {
  if (row < 0 || row >= static_cast<int>(ids_.size())) return;
  // The row may belong to a block not read yet. Ensuring it first gives files_ the chance to hold
  // its file before the lookup.
  table_->Model()->EnsureRow(static_cast<size_t>(row));
  auto it = files_.find(ids_[static_cast<size_t>(row)]);
  if (it == files_.end()) return;
  // A copy, so the buttons act on the file as it was read when the row was chosen.
  selected_ = it->second;
  detail_->setText(Q(FileDetailText(*selected_)));
}

void FilesScreen::CreateOrUpdate() {
  // Stands in when the contracts could not be read. It is static so that both branches of the
  // conditional below are lasting objects and the list is not copied.
  static const std::vector<store::Contract> kNone;
  FilesAction out = CreateOrUpdateFromForm(app_.RecordStore(), contracts_ ? *contracts_ : kNone, Text(contract_select_),
                                           Text(file_no_), Text(file_name_));
  Finish(app_, out);
}

void FilesScreen::OpenSelected() {
  if (!selected_) {
    app_.ShowWarning(kFilesNoSelection);
    return;
  }
  // Both are taken out of the page first: if opening the work replaces this page, selected_ goes
  // with it, while the local number lives until the call returns.
  PageContext& app = app_;
  const std::string number = selected_->FileNo;
  OpenWorkByFileNo(app, number);
}

void FilesScreen::LockSelected() {
  std::optional<int64_t> id;
  // A missing selection is passed on empty, and LockSelectedFile turns it into the warning.
  if (selected_) id = selected_->ID;
  Finish(app_, LockSelectedFile(app_.RecordStore(), id));
}

void FilesScreen::ReopenSelected() {
  if (!selected_) {
    app_.ShowWarning(kFilesNoSelection);
    return;
  }
  // The answer may come after this page was replaced: only the context and the id are kept.
  PageContext& app = app_;
  const int64_t id = selected_->ID;
  app.Confirm(kProductName, kReopenQuestion, [&app, id](bool yes) {
    if (yes) Finish(app, ReopenFile(app.RecordStore(), id));
  });
}

std::string LastFilesSearch(PageContext& app) {
  const std::any& state = app.PageState(kSearchState);
  // The pointer form of any_cast yields null for an unset or differently typed state instead of
  // throwing, which gives the empty search at start.
  if (const auto* text = std::any_cast<std::string>(&state)) return *text;
  return {};
}

FilesScreen* ShowFilesScreenSearch(PageContext& app, std::string_view search) {
  // Stored as std::string, the exact type LastFilesSearch asks for; a string_view here would read
  // back as no search. It is written before the page is built, so a later ShowFilesScreen repeats
  // this search.
  app.PageState(kSearchState) = std::string(search);
  auto* page = new FilesScreen(app, std::string(search), app.PageParent(true));
  app.SetContentFixed(Destination::Files, page);
  return page;
}

FilesScreen* ShowFilesScreen(PageContext& app) { return ShowFilesScreenSearch(app, LastFilesSearch(app)); }

}  // namespace zorvet::ui
