// StagedFilesMover: moves a staging folder's files into "/update/" or into the other staging folder in
// an order that a crash at any instant cannot turn into a mixed install.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slg {

// The bundle loader takes a bundle from "/update/" whenever the file is there, and "version.txt" and
// "md5List.txt" say which version those files are. So the apply keeps one invariant: "/update/" never
// gets the new "version.txt" before every new bundle and the new manifest are in place. Each file moves
// by rename inside the persistent folder (atomic: the old or the new file, never a torn one), bundles
// first, then "md5List.txt", then "version.txt"; every file reaches a staging folder already flushed,
// and the folders are flushed after
// each group.
//
// A staging folder whose "version.txt" is present while its "downloadList.txt" is absent is an apply
// that was started: the final step deletes the progress list only once the staged set is complete, and
// every other writer keeps the progress list in place while "version.txt" exists. The start-up finishes
// such an apply before anything is loaded, so a crash part-way leaves the new version complete after the
// next start.
class StagedFilesMover {
  public:
    // Moves every file directly in the staging folder into "/update/", replacing same-named files,
    // in the crash-safe order above. Leftover temporaries of an interrupted write are dropped, not
    // moved. Throws std::system_error when a move fails (the files not yet moved stay staged).
    static void MoveIntoUpdate(std::string_view stagingFolder);

    // Moves every file of one staging folder into the other (a finished background download taken over
    // by the foreground). The target's own "version.txt", "md5List.txt" and "downloadList.txt" go first,
    // and the source's "version.txt" arrives last with a progress list already in place, so no instant
    // looks like a started apply.
    static void MoveIntoStaging(std::string_view fromFolder, std::string_view toFolder);

    // True when the staging folder holds a started apply (see above).
    static bool HasStartedApply(std::string_view stagingFolder);

    // The names directly in a folder in the order an apply moves them: bundles (sorted), "md5List.txt",
    // then "version.txt". Temporaries are left out.
    static std::vector<std::string> ApplyOrder(std::string_view folder);

  private:
    static void MoveFile(const std::string& from, const std::string& to);
    static void CopyThenRename(const std::string& from, const std::string& to);
    static void RemoveTemporaries(const std::string& folderPath);
};

}  // namespace slg
