/*
 * Finds a window's controls by object name and type, so that tests need no access to the window's
 * members. Each accessor below is a small function template made by one macro. It passes the
 * window to childNamed(), whose overloads accept a pointer, a reference or a unique_ptr and end in
 * the same pointer version. That version searches the tree of children and stops the program if
 * there is no match, so callers use the result without a null check. The names are tied to the
 * window by text alone: renaming a control there shows up when a test runs, not when it is
 * compiled.
 */
#pragma once
// The project window's controls and pages found by their object names, as the tests
// reach them: a control that is missing ends the test with its name and type.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "controls/TMarqueeProgressBar.h"
#include "controls/TpTree.h"
#include "projectwindow/ChangePage.h"
#include "projectwindow/CheckPage.h"
#include "projectwindow/FileListPage.h"
#include "projectwindow/ReportPage.h"
#include "projectwindow/SingleSearchPage.h"
#include "projectwindow/SourcesPage.h"
#include "projectwindow/WordsPage.h"

namespace quillon::ui {

// The returned pointer is borrowed: the control still belongs to the window and goes away with it.
template <class T>
T* childNamed(const QObject* parent, const char* name) {
  // findChild() searches all levels below the parent, so a control inside a page is found from the
  // window itself. A null parent gives null and ends in the message below.
  T* child = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
  // A control with the right name but another type counts as missing too, which is why the message
  // gives the type that was looked for.
  if (!child)
    qFatal("%s has no %s named \"%s\"", parent ? qPrintable(parent->objectName()) : "(null)",
           T::staticMetaObject.className(), name);
  return child;
}
// For windows that a test holds as a plain object on the stack.
template <class T>
T* childNamed(const QObject& parent, const char* name) {
  return childNamed<T>(&parent, name);
}
// For windows held by a unique_ptr. P is deduced from the argument, so a call still names just the
// control's type.
template <class T, class P>
T* childNamed(const std::unique_ptr<P>& parent, const char* name) {
  return childNamed<T>(parent.get(), name);
}

// For example, backButton(w) becomes childNamed<QPushButton>(w, "backButton"). W is deduced, so
// the same accessor takes each kind of window handle that childNamed() has an overload for.
#define QUILLON_WINDOW_CHILD(Type, function, name) \
  template <class W>                               \
  Type* function(const W& w) {                     \
    return childNamed<Type>(w, name);              \
  }

// The pages.
QUILLON_WINDOW_CHILD(SingleSearchPage, singlePage, "singleSearchPage")
QUILLON_WINDOW_CHILD(SourcesPage, sourcesPage, "sourcesPage")
QUILLON_WINDOW_CHILD(WordsPage, wordsPage, "wordsPage")
QUILLON_WINDOW_CHILD(CheckPage, checkPage, "checkPage")
QUILLON_WINDOW_CHILD(FileListPage, fileListPage, "fileListPage")
QUILLON_WINDOW_CHILD(ChangePage, changePage, "changePage")
QUILLON_WINDOW_CHILD(ReportPage, reportPage, "reportPage")

// The window's own controls.
QUILLON_WINDOW_CHILD(QTabWidget, pageTabs, "pageTabs")
QUILLON_WINDOW_CHILD(QPushButton, startSearchButton, "startSearchButton")
QUILLON_WINDOW_CHILD(QPushButton, backButton, "backButton")
QUILLON_WINDOW_CHILD(QPushButton, nextButton, "nextButton")
QUILLON_WINDOW_CHILD(QLabel, statusPanel0, "statusPanel0")
QUILLON_WINDOW_CHILD(TMarqueeProgressBar, runMarquee, "runMarquee")
QUILLON_WINDOW_CHILD(QAction, viewDiffAction, "ViewDiffA")
QUILLON_WINDOW_CHILD(QAction, showRemovedFilesAction, "ShowRemovedFilesMI")

// Single Search.
QUILLON_WINDOW_CHILD(QWidget, singleSourcePanel, "singleSourcePanel")
QUILLON_WINDOW_CHILD(QLineEdit, singleSourceField, "singleSourceField")
QUILLON_WINDOW_CHILD(QLineEdit, singleDestinationField, "singleDestinationField")
QUILLON_WINDOW_CHILD(QPlainTextEdit, searchTextBox, "searchTextBox")
QUILLON_WINDOW_CHILD(QPlainTextEdit, subMatchTextBox, "subMatchTextBox")
QUILLON_WINDOW_CHILD(QPlainTextEdit, replaceTextBox, "replaceTextBox")
QUILLON_WINDOW_CHILD(QCheckBox, caseSensitiveBox, "caseSensitiveBox")
QUILLON_WINDOW_CHILD(QCheckBox, wholeWordsBox, "wholeWordsBox")
QUILLON_WINDOW_CHILD(QCheckBox, regexBox, "regexBox")
QUILLON_WINDOW_CHILD(QCheckBox, keepCaseBox, "keepCaseBox")

// File Selection List and Words.
QUILLON_WINDOW_CHILD(QTableWidget, sourceGrid, "sourceGrid")
QUILLON_WINDOW_CHILD(QWidget, defaultDestinationPanel, "defaultDestinationPanel")
QUILLON_WINDOW_CHILD(QLineEdit, defaultDestinationField, "defaultDestinationField")
QUILLON_WINDOW_CHILD(QTableWidget, wordGrid, "wordGrid")

// Controls (the check of the word list).
QUILLON_WINDOW_CHILD(QLabel, checkHeading, "checkHeading")
QUILLON_WINDOW_CHILD(QTableWidget, wrongRowsGrid, "wrongRowsGrid")
QUILLON_WINDOW_CHILD(QPlainTextEdit, checkResultBox, "checkResultBox")

// File List.
QUILLON_WINDOW_CHILD(TpTree, resultsList, "resultsList")
QUILLON_WINDOW_CHILD(QToolButton, viewDiffButton, "viewDiffButton")

// Change and Report.
QUILLON_WINDOW_CHILD(QPushButton, startReplaceButton, "startReplaceButton")
QUILLON_WINDOW_CHILD(QPushButton, undoReplaceButton, "undoReplaceButton")
QUILLON_WINDOW_CHILD(QProgressBar, replaceProgressBar, "replaceProgressBar")
QUILLON_WINDOW_CHILD(QTreeWidget, replaceOutcomes, "replaceOutcomes")
QUILLON_WINDOW_CHILD(QPlainTextEdit, reportText, "reportText")

#undef QUILLON_WINDOW_CHILD

}  // namespace quillon::ui
