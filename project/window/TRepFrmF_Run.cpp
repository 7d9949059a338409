// Starting a run from the window.
#include "project/ProjectDocument.h"
#include "project/UserDialogs.h"
#include "project/window/TRepFrmF.h"

namespace quillon {

namespace {
constexpr char kEmptySearchText[] = " this operation Can not start. Because \"Search Text\" is empty.";
constexpr char kEmptyWordList[] = "This operation Can not start. Because word list is empty.";
}  // namespace

// The page is copied into the document first, because the tests read the document and would
// otherwise miss what was just typed. Single modes need a search text, the others at least one
// rule in the word list.
void TRepFrmF::pressSearch() {
  pageToDocument();
  const int m = doc_->mode();
  if (isSingleMode(m) && doc_->SinglePage.searchText.empty()) {
    dialogs_.ShowMessageText(QString::fromLatin1(kEmptySearchText));
    return;
  }
  if (!isSingleMode(m) && doc_->Words.empty()) {
    dialogs_.ShowMessageText(QString::fromLatin1(kEmptyWordList));
    return;
  }
}

}  // namespace quillon
