/*
 * Holds the project window's captions and messages as constant character arrays, with L() turning
 * one into a QString where it is shown. L() converts byte by byte as Latin-1, so a character typed
 * outside ASCII would come out as several wrong ones. The arrays are inline constants, so every
 * source file that includes the header shares one copy.
 */
#pragma once
// The captions and messages of the project window.

#include <QString>

namespace quillon {

// The window's texts are plain ASCII.
inline QString L(const char* text) { return QString::fromLatin1(text); }

}  // namespace quillon

namespace quillon::wintext {

inline constexpr char kPageSingleSearch[] = "Single Search";
inline constexpr char kPageFileSelectionList[] = "File Selection List";
inline constexpr char kPageWords[] = "Words";
inline constexpr char kPageControls[] = "Controls";
inline constexpr char kPageFileList[] = "File List";
inline constexpr char kPageChange[] = "Change";
inline constexpr char kPageReport[] = "Report";

inline constexpr char kSelectSource[] = "Please select a source item.";
// Unlike kSelectWord, which WordsPage shows when the current row matches no rule, this names no
// kind of item.
inline constexpr char kSelectRow[] = "A row should be selected";
inline constexpr char kSourceListEmpty[] = "File selection list is empty.";
inline constexpr char kSureDelete[] = "Are you sure want to delete?";
inline constexpr char kSelectWord[] = "Please select a word";
inline constexpr char kAddSources[] = "You must add source files to list.";
inline constexpr char kAddWords[] = "You must add words to list.";
inline constexpr char kAskSave[] = "Do you want to save this project ?";
inline constexpr char kSourceFieldHint[] = "Choose a file or folder with \"...\", or drop it here";

inline constexpr char kCheckSearchHeading[] = "  Check search operation";
inline constexpr char kCheckReplaceHeading[] = "  Check replace operation";
// The pieces join into one string with nothing between them, so each piece but the last ends in
// its own space.
inline constexpr char kCheckNotice[] =
    "  Notice: This page is used to find faulty records. Especially as results of Regular "
    "Expressions there may be some lines that can be seen here faulty In this case check the "
    "lines seen as faulty. If there is any faulty record , start the search operation.";
inline constexpr char kCheckEmpty[] = "check operation Can not start. Because word list is empty.";
inline constexpr char kCheckCompleted[] = "Check Completed.";
inline constexpr char kCheckOneFault[] = "1 a faulty row is found";
inline constexpr char kCheckFaults[] = " faulty row's found";

// An entry is known by its position alone, so reordering changes which text an index gives: 0
// continues, and 3 combines 1 and 2.
inline constexpr const char* kOnMatchedItems[] = {
    "Continue scanning",
    "Search within one file only once",
    "Stop the search operation after the first file found",
    "Search within one file only once. Stop searching when found",
};

}  // namespace quillon::wintext
