#pragma once

#include "platform/shell/program_folder.h"

#include <QString>
#include <QStringList>

namespace lentaro {

// The folder of the files the program ships with (the template database and the like):
// share/lentaro beside the executable's folder. An installed <prefix>/bin/lentaro finds
// <prefix>/share/lentaro; in a build tree every executable lands in <build>/bin and the build
// puts these files in <build>/share/lentaro, so the same rule serves both.
QString shippedFolder();

// The shipped files (sub-folders included, paths relative to both folders) that the target
// folder lacks, and the manual when the shipped one differs (a later build's manual over an
// earlier one's): what copyShippedFiles copies. None when there is no shipped folder.
QStringList shippedFilesToCopy(const QString& from = shippedFolder(),
                               const QString& to = programFolder());

// Copies those of the shippedFilesToCopy into the target folder; no other file there is ever
// replaced. A copy is made under a temporary name and renamed into place, so an interrupted copy
// never looks finished; copies are writable by their owner. A missing shipped folder or a failed
// copy is a run-time error. True when every file of the list exists in the target afterwards.
bool copyShippedFiles(const QStringList& files, const QString& from = shippedFolder(),
                      const QString& to = programFolder());
// The same for every one of the shippedFilesToCopy.
bool copyShippedFiles(const QString& from = shippedFolder(), const QString& to = programFolder());

} // namespace lentaro
