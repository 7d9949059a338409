// Feeds any bytes to the project file reader, then checks that what the document
// holds is written and read back to the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QStringList>
#include <deque>

#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"

using namespace quillon;

namespace {

// Answers the project file's questions from a queue, Cancel once it is empty, and keeps
// the messages.
class QueuedAnswers : public UserDialogs {
 public:
  std::deque<int> answers;
  QStringList messages;
  int AskDialog(int kind, const QString& text) override {
    if (kind == kAskOk) {
      messages << text;
      return kAnswerYes;
    }
    if (answers.empty()) return kAnswerCancel;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

const TAppDefRec& settings() {
  static const TAppDefRec rec;
  return rec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the answers to the version and multi-search questions and
  // whether the window already has a mode.
  const uint8_t ctl = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  QueuedAnswers dialogs;
  for (int i = 0; i < 4; ++i) dialogs.answers.push_back(1 + ((ctl >> (2 * i)) & 3) % 3);
  ProjectDocument doc(settings(), dialogs);
  if (ctl & 0x80) doc.setMode(1 + (ctl & 3));
  doc.ProjectFileName = QStringLiteral("fuzz.uqvf");
  doc.ReadProjectData(bytes);

  // Round trip of what was read.
  std::vector<TString> lines = doc.buildProjectLines();
  std::string again;
  for (const TString& l : lines) {
    if constexpr (kWideBuild) {
      for (char16_t c : l) {
        again.push_back(static_cast<char>(c & 0xFF));
        again.push_back(static_cast<char>(c >> 8));
      }
      again += std::string("\r\0\n\0", 4);
    } else {
      again.append(l.begin(), l.end());
      again += "\r\n";
    }
  }
  if constexpr (kWideBuild) again.insert(0, "\xFF\xFE");
  QueuedAnswers dialogs2;
  dialogs2.answers = {kAnswerYes, kAnswerYes, kAnswerYes};
  ProjectDocument doc2(settings(), dialogs2);
  doc2.setMode(doc.mode());
  doc2.ProjectFileName = doc.ProjectFileName;
  doc2.ReadProjectData(again);
  if (doc2.buildProjectLines() != lines || !dialogs2.messages.isEmpty()) {
    std::fprintf(stderr, "project file does not read back as written\n");
    std::abort();
  }
  return 0;
}
