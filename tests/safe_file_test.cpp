// The file writer and the bounded readers against hostile targets and inputs: devices made in a
// temporary folder, FIFOs, sockets, symbolic and hard links, folders, the input itself, a full
// file system, read-only folders and files as an unprivileged user, and signals mid-write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/safe_file/in_place_write.h"
#include "platform/safe_file/input_file.h"
#include "platform/safe_file/write_file.h"
#include "support/failing_file_calls.h"
#include "support/test_files.h"

namespace vgasprite {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Serves as both user and group id in asNobody, and as the owner given by chown in the read-only
// test, so that the child there owns the files it tries to write.
constexpr uid_t kNobody = 65534;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

using test::kindOf;
using test::readWholeFileBytes;
using test::writeWholeFile;

// A fresh folder of its own under the system's temporary folder, open to the unprivileged user
// the read-only cases run as.
class Folder : public test::TemporaryFolder {
 public:
  // The child of asNobody has to pass through and write in this folder; with the restriction
  // lifted here, a refusal in the read-only test comes from the modes set on the items below it.
  Folder() : TemporaryFolder("safe-file") { fs::permissions(path(), fs::perms::all); }
};

bool isRoot() { return ::geteuid() == 0; }

// Runs `body` in a child process as the unprivileged user; its result is the child's.
bool asNobody(const std::function<bool()>& body) {
  // The child works on a copy of the memory, so whatever `body` records in captured variables, and
  // any failed EXPECT in it, is lost to the parent. Only the returned bool gets back, as the exit
  // code; a body therefore has to compare its results itself.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group. Leaving through _exit skips destructors and exit handlers, so the child does not
    // clean up folders that belong to the parent's test.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Code 1 (the body said false), code 2 (the ids could not be changed) and death by a signal are
  // the same false to the caller.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- The writer -----------------------------------------------------------------------------

struct WriterCase {
  std::string name;
  // Makes the target in the folder and returns the path to write; "" skips the case.
  std::function<std::string(const Folder&)> setUp;
  // Compared directly with failedStep of the result, so a refusal at the wrong step fails the case
  // even when its message fits.
  std::optional<FileStep> fails;  // empty: the write succeeds
  // Searched for as a substring, and only when `fails` is set.
  std::string mentions;           // a part of the message of a refusal
  // What must hold afterwards; the written bytes are "new bytes".
  std::function<void(const Folder&, const FileResult&)> check;
  // Relative names, which the test joins to the folder before handing them to the writer as
  // WriteOptions::inputs.
  std::vector<std::string> inputs = {};  // names in the folder that are the command's inputs
};

// The two texts differ in length on purpose of the checks: 9 bytes against 12. Writing the new
// text over the old without cutting the file would leave "new bytesnts", which the comparisons of
// whole contents catch.
const std::string kNew = "new bytes";
const std::string kOld = "old contents";

// Each row gives name, setUp, fails, mentions, check and, where the command has an input, the
// inputs. The lambdas capture nothing and receive the folder as an argument, because a row exists
// before the folder it will run in.
std::vector<WriterCase> writerCases() {
  return {
      {"a new name is created", [](const Folder&) { return std::string("new.qba"); }, std::nullopt,
       "",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "new.qba"), bytesOf(kNew));
       }},
      {"a regular file is replaced and keeps its mode",
       [](const Folder& f) {
         writeWholeFile(f / "old.qba", kOld);
         // A mode that a new file does not get under the common umask of 022, which gives 0644;
         // finding 0640 afterwards means it was carried over from the old file.
         fs::permissions(f / "old.qba", fs::perms(0640));
         return std::string("old.qba");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "old.qba"), bytesOf(kNew));
         EXPECT_EQ(fs::status(f / "old.qba").permissions(), fs::perms(0640));
       }},
      {"a symbolic link keeps pointing at the replaced file",
       [](const Folder& f) {
         writeWholeFile(f / "real.qba", kOld);
         // The link text is relative, so it is resolved against the folder that holds the link and
         // not against the working directory of the test.
         fs::create_symlink("real.qba", f / "link.qba");
         return std::string("link.qba");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult&) {
         // Renaming a new file onto the link's own name would turn the link into a regular file
         // and leave real.qba with its old bytes; the two checks catch one half each.
         EXPECT_TRUE(fs::is_symlink(f / "link.qba"));
         EXPECT_EQ(readWholeFileBytes(f / "real.qba"), bytesOf(kNew));
       }},
      {"a dangling symbolic link creates its target",
       [](const Folder& f) {
         fs::create_symlink("later.qba", f / "link.qba");
         return std::string("link.qba");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult&) {
         EXPECT_TRUE(fs::is_symlink(f / "link.qba"));
         EXPECT_EQ(readWholeFileBytes(f / "later.qba"), bytesOf(kNew));
       }},
      {"a character device is written, not replaced",
       [](const Folder& f) {
         // Making a device node needs privileges, so a failure skips the case instead of failing
         // it. The node lives in the test's folder: a writer that wrongly replaced its target
         // would destroy this one and not the system's.
         if (::mknod((f / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
           return std::string();
         return std::string("null");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult&) { EXPECT_EQ(kindOf(f / "null"), S_IFCHR); }},
      {"a symbolic link to a device leaves both alone",
       [](const Folder& f) {
         if (::mknod((f / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
           return std::string();
         fs::create_symlink("null", f / "out.png");
         return std::string("out.png");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult&) {
         // Both ends are looked at, since a wrong rename could hit either the link or the device
         // behind it.
         EXPECT_EQ(kindOf(f / "null"), S_IFCHR);
         EXPECT_TRUE(fs::is_symlink(f / "out.png"));
       }},
      {"a full device reports the full disk",
       [](const Folder& f) {
         // This device opens normally and fails only when bytes arrive, which is why the row
         // expects the Write step and not Target.
         if (::mknod((f / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
           return std::string();
         return std::string("full");
       },
       FileStep::Write, "No space left",
       [](const Folder& f, const FileResult&) { EXPECT_EQ(kindOf(f / "full"), S_IFCHR); }},
      {"a FIFO nobody reads is refused at once",
       [](const Folder& f) {
         ::mkfifo((f / "fifo").c_str(), 0666);
         // Nothing opens the other end. A plain blocking open for writing would wait for a reader
         // forever, so a writer that does not refuse shows up as a hanging test, not as a failed
         // check.
         return std::string("fifo");
       },
       FileStep::Target, "no process is reading",
       [](const Folder& f, const FileResult&) { EXPECT_EQ(kindOf(f / "fifo"), S_IFIFO); }},
      {"a socket is refused",
       [](const Folder& f) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (f / "socket").string();
         // sun_path is a short fixed array and strcpy also needs room for the closing null, hence
         // >= and not >. A temporary folder with a long path skips the case.
         if (path.size() >= sizeof address.sun_path) return std::string();
         std::strcpy(address.sun_path, path.c_str());
         // bind is what creates the name in the file system, and the name outlives the descriptor,
         // so a socket file is left as the target after the close.
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound ? std::string("socket") : std::string();
       },
       FileStep::Target, "socket",
       [](const Folder& f, const FileResult&) { EXPECT_EQ(kindOf(f / "socket"), S_IFSOCK); }},
      {"a folder is refused",
       [](const Folder& f) {
         // The folder starts empty and must end empty: a writer that put its file inside the
         // folder, as a copy command would, is caught by the check.
         fs::create_directory(f / "dir.png");
         return std::string("dir.png");
       },
       FileStep::Target, "folder",
       [](const Folder& f, const FileResult&) { EXPECT_TRUE(fs::is_empty(f / "dir.png")); }},
      {"a symbolic link to a folder is refused",
       [](const Folder& f) {
         fs::create_directory(f / "dir");
         fs::create_symlink("dir", f / "link.png");
         return std::string("link.png");
       },
       FileStep::Target, "folder",
       [](const Folder& f, const FileResult&) { EXPECT_TRUE(fs::is_empty(f / "dir")); }},
      {"the input itself is refused",
       [](const Folder& f) {
         writeWholeFile(f / "same.png", kOld);
         return std::string("same.png");
       },
       FileStep::Target,
       "same file as the input",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "same.png"), bytesOf(kOld));
       },
       {"same.png"}},
      {"a symbolic link to the input is refused",
       [](const Folder& f) {
         writeWholeFile(f / "sprite.qba", kOld);
         // The two names differ as text, so the refusal depends on following the link to the file
         // behind it.
         fs::create_symlink("sprite.qba", f / "alias.png");
         return std::string("alias.png");
       },
       FileStep::Target,
       "same file as the input",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "sprite.qba"), bytesOf(kOld));
       },
       {"sprite.qba"}},
      {"a hard link to the input is refused",
       [](const Folder& f) {
         writeWholeFile(f / "sprite.qba", kOld);
         // Here even resolved paths differ, as a hard link is a second equal name. Only the
         // identity of the file, its device and inode, shows that output and input are the same.
         fs::create_hard_link(f / "sprite.qba", f / "other.png");
         return std::string("other.png");
       },
       FileStep::Target,
       "same file as the input",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "sprite.qba"), bytesOf(kOld));
       },
       {"sprite.qba"}},
      {"a hard-linked target is written in place after a copy of its old bytes",
       [](const Folder& f) {
         writeWholeFile(f / "a.qba", kOld);
         // Replacing a.qba by a rename would give it a new inode and leave b.qba behind with the
         // old bytes. The link count of 2 and the new bytes read through b.qba show that the
         // shared inode itself was written.
         fs::create_hard_link(f / "a.qba", f / "b.qba");
         return std::string("a.qba");
       },
       std::nullopt, "",
       [](const Folder& f, const FileResult& result) {
         EXPECT_EQ(fs::hard_link_count(f / "a.qba"), 2u);
         EXPECT_EQ(readWholeFileBytes(f / "b.qba"), bytesOf(kNew));
         // ASSERT returns from this lambda only, which is enough to keep the next line from
         // reading an empty path; the table goes on with its remaining steps.
         ASSERT_FALSE(result.backup.empty());
         EXPECT_EQ(readWholeFileBytes(result.backup), bytesOf(kOld));
       }},
      {"a missing folder is named", [](const Folder&) { return std::string("nofolder/x.qba"); },
       FileStep::Create, "No such file", [](const Folder&, const FileResult&) {}},
      {"a path under a regular file is refused",
       [](const Folder& f) {
         // Looking up a name below a regular file fails with a different error than a name that
         // does not exist yet, so this is refused at Target, while the missing folder in the row
         // above gets as far as Create.
         writeWholeFile(f / "afile", kOld);
         return std::string("afile/x.qba");
       },
       FileStep::Target, "Not a directory",
       [](const Folder& f, const FileResult&) {
         EXPECT_EQ(readWholeFileBytes(f / "afile"), bytesOf(kOld));
       }},
  };
}

TEST(SafeFile, WriterTableOfTargets) {
  int ran = 0;
  for (const WriterCase& c : writerCases()) {
    SCOPED_TRACE(c.name);
    Folder folder;
    // Only named here, not created, so the hard-link row also covers a backup folder that does not
    // exist beforehand.
    const fs::path backups = folder / "backups";
    const std::string name = c.setUp(folder);
    if (name.empty()) {
      std::printf("skipped (not possible here): %s\n", c.name.c_str());
      continue;
    }
    ++ran;
    WriteOptions options;
    options.backupFolder = backups;
    for (const std::string& input : c.inputs) options.inputs.push_back(folder / input);
    const FileResult result = writeFile(folder / name, bytesOf(kNew), options);
    if (c.fails) {
      EXPECT_EQ(result.failedStep, c.fails) << result.message();
      EXPECT_NE(result.message().find(c.mentions), std::string::npos) << result.message();
    } else {
      EXPECT_TRUE(result.ok()) << result.message();
    }
    c.check(folder, result);
    // Runs after refusals and successes alike, since a temporary file could be left on either
    // path.
    test::expectNoTemporaryLeft(folder.path());
  }
  // Guards against a run that skips nearly everything and still passes. Of the 17 rows, the three
  // device rows and the socket row can be skipped, which leaves 13.
  EXPECT_GT(ran, 10);
}

TEST(SafeFile, CheckOutputRefusesBeforeAnythingIsRead) {
  Folder folder;
  writeWholeFile(folder / "in.png", kOld);
  fs::create_symlink("in.png", folder / "alias.qba");
  fs::create_directory(folder / "dir");
  EXPECT_EQ(checkOutput(folder / "alias.qba", {folder / "in.png"}).failedStep, FileStep::Target);
  EXPECT_EQ(checkOutput(folder / "dir", {}).failedStep, FileStep::Target);
  // An output that does not exist yet cannot be the input, so it passes; "-" on the next line
  // passes as well and is not looked up as a file name.
  EXPECT_TRUE(checkOutput(folder / "new.qba", {folder / "in.png"}).ok());
  EXPECT_TRUE(checkOutput("-", {folder / "in.png"}).ok());
}

TEST(SafeFile, StandardOutputIsWrittenInPlace) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // The real standard output is kept and put back before the first EXPECT; otherwise a failure
  // report would go into the pipe instead of to the user.
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(pipeEnds[1], STDOUT_FILENO);
  const FileResult result = writeFile("-", bytesOf(kNew));
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(pipeEnds[1]);
  char got[64] = {};
  // The write ends are closed by now, so if nothing was written this read returns 0 instead of
  // waiting. The 9 bytes fit in the pipe's buffer, which lets the write finish before anyone
  // reads.
  const ssize_t n = ::read(pipeEnds[0], got, sizeof got);
  ::close(pipeEnds[0]);
  EXPECT_TRUE(result.ok()) << result.message();
  // A failed read gives -1, which would become a huge length when cast; it is raised to 0 so that
  // the comparison fails cleanly.
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), kNew);
}

TEST(SafeFile, AFifoWithAReaderGetsTheBytes) {
  Folder folder;
  const fs::path fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // O_NONBLOCK lets the reading end open with no writer present. Without it the open would wait
  // for a writer that only comes later in this same thread.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const FileResult result = writeFile(fifo, bytesOf(kNew));
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), kNew);
  EXPECT_EQ(kindOf(fifo), S_IFIFO);
}

// A write that fails midway in place puts the old bytes back and names the copy.
TEST(SafeFile, AFailedInPlaceWriteRestoresTheOldBytes) {
  for (const FileStep step : {FileStep::Write, FileStep::Flush}) {
    Folder folder;
    writeWholeFile(folder / "a.qba", kOld);
    fs::create_hard_link(folder / "a.qba", folder / "b.qba");
    WriteOptions options;
    options.backupFolder = folder / "backups";
    // Makes the chosen step fail, so the loop covers a failure while bytes are going out and one
    // after they have been handed over.
    const FailingFileCalls calls(step);
    options.calls = &calls;
    // 18 new bytes over 12 old ones: restoring must also bring the length back, or part of the new
    // text would remain at the end.
    const FileResult result = writeFile(folder / "a.qba", bytesOf(kNew + kNew), options);
    EXPECT_EQ(result.failedStep, step);
    // Read through the other name, which shares the inode, so this also shows that the restored
    // bytes went into the same file.
    EXPECT_EQ(readWholeFileBytes(folder / "b.qba"), bytesOf(kOld));
    EXPECT_NE(result.message().find("old contents are kept in"), std::string::npos);
  }
}

// Backups are named by the file's device and inode, so that no two files share one, and kept
// to kBackupsKept: the oldest go first, the one just made always stays.
TEST(SafeFile, BackupsAreNamedByDeviceAndInodeAndKeptToABound) {
  Folder folder;
  WriteOptions options;
  options.backupFolder = folder / "backups";
  fs::create_directories(options.backupFolder);
  writeWholeFile(options.backupFolder / "notes.txt", "not a backup");
  const std::size_t files = kBackupsKept + 5;
  std::vector<fs::path> made;
  for (std::size_t i = 0; i < files; ++i) {
    const std::string n = std::to_string(i);
    const fs::path file = folder / ("s" + n + ".qba");
    writeWholeFile(file, kOld);
    // The second name is what makes the writer work in place and so leave a backup; a file with a
    // single name would be replaced instead.
    fs::create_hard_link(file, folder / ("link" + n));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const FileResult result = writeFile(file, bytesOf(kNew), options);
    ASSERT_TRUE(result.ok()) << result.message();
    // For s0.qba on device 2049 with inode 77 the expected name is "s0.qba.2049-77.old". The
    // numbers are taken before the write and still hold after it, as writing in place keeps the
    // inode.
    std::string expected = file.filename().string();
    expected.append(".").append(std::to_string(info.st_dev));
    expected.append("-").append(std::to_string(info.st_ino)).append(".old");
    EXPECT_EQ(result.backup.filename().string(), expected);
    // Backup i is set to files - i seconds old: the first is kBackupsKept + 5 seconds old, the
    // last 1 second. The order of age thus follows the index even if the loop runs within one
    // clock tick.
    made.push_back(result.backup);
    // Each a moment apart, so that their ages tell them apart.
    fs::last_write_time(result.backup,
                        fs::file_time_type::clock::now() - std::chrono::seconds(files - i));
  }
  std::size_t kept = 0;
  // With 5 files more than the bound, i + kBackupsKept < files holds for i from 0 to 4: those five
  // must be gone and the later ones present.
  for (std::size_t i = 0; i < files; ++i) {
    const bool exists = fs::exists(made[i]);
    kept += exists ? 1 : 0;
    // The last write pruned with its own backup fresh: the oldest beyond the bound are gone.
    if (i + kBackupsKept < files) {
      EXPECT_FALSE(exists) << made[i];
    } else {
      EXPECT_TRUE(exists) << made[i];
    }
  }
  EXPECT_LE(kept, kBackupsKept);
  EXPECT_TRUE(fs::exists(options.backupFolder / "notes.txt")) << "only backups are pruned";
}

// As an unprivileged user: a read-only file stays as it is and says so; a writable file in a
// read-only folder is written in place; a new name there names the folder's refusal.
TEST(SafeFile, ReadOnlyFilesAndFoldersAsAnUnprivilegedUser) {
  // Both the chown below and the change of user in asNobody need root, while root itself would
  // ignore the permission bits being tested.
  if (!isRoot()) GTEST_SKIP() << "needs root to become the unprivileged user";
  Folder folder;
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  writeWholeFile(locked / "mine.qba", kOld);
  writeWholeFile(locked / "readonly.qba", kOld);
  fs::create_directory(folder / "backups");
  for (const fs::path& path : {locked / "mine.qba", locked / "readonly.qba", folder / "backups"})
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  fs::permissions(locked / "readonly.qba", fs::perms(0444));
  // `locked` is not among the paths given away: the unprivileged user may enter it and open files
  // in it, but cannot create, rename or remove names there.
  fs::permissions(locked, fs::perms(0755));

  WriteOptions options;
  options.backupFolder = folder / "backups";
  EXPECT_TRUE(asNobody([&] {
    const FileResult result = writeFile(locked / "readonly.qba", bytesOf(kNew), options);
    return result.failedStep == FileStep::Target &&
           result.message() == "cannot write to the file: Permission denied";
  })) << "a read-only target";
  EXPECT_EQ(readWholeFileBytes(locked / "readonly.qba"), bytesOf(kOld));
  EXPECT_TRUE(asNobody([&] {
    // A temporary file cannot be made next to this target, so success means the existing file was
    // written directly. The backup is compared inside the child because `result` exists only
    // there; the parent then checks the target from outside.
    const FileResult result = writeFile(locked / "mine.qba", bytesOf(kNew), options);
    return result.ok() && readWholeFileBytes(result.backup) == bytesOf(kOld);
  })) << "a writable target in a read-only folder";
  EXPECT_EQ(readWholeFileBytes(locked / "mine.qba"), bytesOf(kNew));
  EXPECT_TRUE(asNobody([&] {
    const FileResult result = writeFile(locked / "new.qba", bytesOf(kNew), options);
    return result.failedStep == FileStep::Create &&
           result.message().find("Permission denied") != std::string::npos;
  })) << "a new name in a read-only folder";
  EXPECT_FALSE(fs::exists(locked / "new.qba"));
}

// A full file system: the old file stays whole and no temporary file is left.
TEST(SafeFile, AFullFileSystemKeepsTheOldFile) {
  Folder folder;
  const fs::path small = folder / "small";
  fs::create_directory(small);
  // Mounting needs privileges, so a refusal skips the test. The separate small file system makes
  // "full" reachable without filling the real disk.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  writeWholeFile(small / "old.qba", kOld);
  // 262144 bytes against a file system of 65536, so space runs out during the write whatever the
  // bookkeeping takes.
  const FileResult result = writeFile(small / "old.qba", Bytes(256 * 1024, 7));
  EXPECT_EQ(result.failedStep, FileStep::Write) << result.message();
  EXPECT_NE(result.message().find("No space left"), std::string::npos) << result.message();
  EXPECT_EQ(readWholeFileBytes(small / "old.qba"), bytesOf(kOld));
  // These checks are EXPECT and not ASSERT, so that a failure still reaches the unmount; a folder
  // cannot be removed while something is mounted on it.
  EXPECT_EQ(test::fileNames(small), std::vector<std::string>{"old.qba"});
  ::umount(small.c_str());
}

// Raises the signal once the bytes are written, before they are flushed: a signal that arrives
// during the flush.
class SignalBeforeFlush : public FileCalls {
 public:
  explicit SignalBeforeFlush(int signal) : signal_(signal) {}
  // raise acts on the calling thread before it returns. An unblocked signal is therefore handled
  // before the flush starts, and a blocked one stays pending through it, which makes the timing
  // the same on each run.
  int flush(int fd) const override {
    ::raise(signal_);
    return FileCalls::flush(fd);
  }

 private:
  int signal_;
};

// SIGINT, SIGTERM or SIGHUP while the temporary file is being flushed: the process ends by the
// signal and the temporary file is gone.
TEST(SafeFile, AnInterruptedWriteRemovesItsTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Folder folder;
    writeWholeFile(folder / "out.png", kOld);
    // The signal is meant to kill the process, so the write runs in a child and the parent judges
    // how it ended.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(signal, SIG_DFL);
      // The default action was set first because a child inherits ignored signals: with SIGHUP
      // ignored by the shell, for example, it would survive and the test would fail for the wrong
      // reason.
      WriteOptions options;
      const SignalBeforeFlush calls(signal);
      options.calls = &calls;
      (void)writeFile(folder / "out.png", bytesOf(kNew), options);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that outlives the signal reaches _exit(0) and counts as exited, not signaled, so
    // swallowing the signal fails here too.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.png"});
    EXPECT_EQ(readWholeFileBytes(folder / "out.png"), bytesOf(kOld));
  }
}

// The same signals during an in-place write wait until the file is whole: it then holds the new
// bytes, and its other name sees them.
TEST(SafeFile, AnInterruptedInPlaceWriteFinishesFirst) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Folder folder;
    writeWholeFile(folder / "a.qba", kOld);
    fs::create_hard_link(folder / "a.qba", folder / "b.qba");
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(signal, SIG_DFL);
      WriteOptions options;
      options.backupFolder = folder / "backups";
      const SignalBeforeFlush calls(signal);
      options.calls = &calls;
      (void)writeFile(folder / "a.qba", bytesOf(kNew), options);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The signal is delayed, not dropped: the process must still die by it, but only after the
    // bytes checked next are in place.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(readWholeFileBytes(folder / "b.qba"), bytesOf(kNew));
    EXPECT_EQ(fs::hard_link_count(folder / "a.qba"), 2u);
  }
}

// A handler of the program's own is called instead, and the write goes on to the end.
TEST(SafeFile, AProgramsOwnHandlerKeepsTheWriteGoing) {
  // volatile sig_atomic_t is the type a handler may write to, and static storage lets the lambda
  // reach it without a capture; with a capture it would not convert to the plain function pointer
  // sa_handler needs.
  static volatile std::sig_atomic_t seen = 0;
  Folder folder;
  struct sigaction ours {
  }, before{};
  ours.sa_handler = [](int) { seen = 1; };
  sigemptyset(&ours.sa_mask);
  ::sigaction(SIGHUP, &ours, &before);
  WriteOptions options;
  const SignalBeforeFlush calls(SIGHUP);
  options.calls = &calls;
  const FileResult result = writeFile(folder / "out.png", bytesOf(kNew), options);
  // The next call does two jobs: it restores the handler from before the test and stores in
  // `after` the one it displaced. That must be the test's own, which shows the writer put it back.
  struct sigaction after {};
  ::sigaction(SIGHUP, &before, &after);
  EXPECT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(after.sa_handler, ours.sa_handler) << "the handler is put back after the write";
  EXPECT_EQ(readWholeFileBytes(folder / "out.png"), bytesOf(kNew));
}

// --- The readers ----------------------------------------------------------------------------

TEST(SafeFile, ReadersTableOfInputs) {
  Folder folder;
  writeWholeFile(folder / "small", "0123456789");
  ::mkfifo((folder / "fifo").c_str(), 0666);
  fs::create_symlink("fifo", folder / "fifo-link");
  fs::create_directory(folder / "dir");
  const bool devices = ::mknod((folder / "zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
  {
    // A sparse gigabyte: only the bound is read.
    const int fd = ::open((folder / "huge").c_str(), O_WRONLY | O_CREAT, 0666);
    // Extending by ftruncate allocates no data blocks, so the file claims 1073741824 bytes and
    // takes hardly any space.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  struct Case {
    std::string name;
    std::size_t limit;
    std::optional<FileStep> fails;
    std::string mentions;
    // Stays 0 in the refused rows, which makes the size check also demand that a failed read
    // delivers no bytes.
    std::size_t size = 0;
  };
  // Reaching the limit is not an error: "small" holds 10 bytes, and with a limit of 4 the read
  // succeeds and returns 4.
  std::vector<Case> cases = {
      {"small", 100, std::nullopt, "", 10},
      {"small", 4, std::nullopt, "", 4},
      {"huge", 16007, std::nullopt, "", 16007},
      {"fifo", 100, FileStep::Open, "it is a FIFO, not a regular file"},
      {"fifo-link", 100, FileStep::Open, "it is a FIFO"},
      {"dir", 100, FileStep::Open, "it is a folder"},
      {"missing", 100, FileStep::Open, "No such file"},
  };
  if (devices) cases.push_back({"zero", 100, FileStep::Open, "it is a character device"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = readFileBytes(folder / c.name, c.limit);
    EXPECT_EQ(read.status.failedStep, c.fails) << read.status.message();
    EXPECT_NE(read.status.message().find(c.mentions), std::string::npos) << read.status.message();
    EXPECT_EQ(read.bytes.size(), c.size);
  }
}

TEST(SafeFile, InputLinesAreBounded) {
  Folder folder;
  // The bound of 10 splits the long line: the second call gets 10 of its 100 characters, and the
  // third continues with the other 90 and the newline, so nothing is lost between calls.
  writeWholeFile(folder / "lines", "one\n" + std::string(100, 'x') + "\nlast");
  InputFile file(folder / "lines");
  ASSERT_TRUE(file.ok());
  std::string line;
  ASSERT_TRUE(file.readLine(line, 10));
  EXPECT_EQ(line, "one\n");
  line.clear();
  ASSERT_TRUE(file.readLine(line, 10));
  EXPECT_EQ(line, std::string(10, 'x')) << "stops at the bound";
  line.clear();
  ASSERT_TRUE(file.readLine(line, 1000));
  EXPECT_EQ(line, std::string(90, 'x') + "\n");
  line.clear();
  ASSERT_TRUE(file.readLine(line, 1000));
  EXPECT_EQ(line, "last");
  line.clear();
  // At the end of the file readLine still returns true and leaves the line empty. An empty line in
  // the file would arrive as "\n", so a caller can tell the two apart.
  ASSERT_TRUE(file.readLine(line, 1000));
  EXPECT_EQ(line, "") << "the end";
}

TEST(SafeFile, EscapedPrefixes) {
  EXPECT_EQ(escapedPrefix("plain"), "plain");
  // The length of 7 is given because a string built from the literal alone would stop at the null
  // byte, and the rest would go untested.
  EXPECT_EQ(escapedPrefix(std::string("a\0\x1b[2J\xff", 7)), "a\\x00\\x1B[2J\\xFF");
  // The backslash is doubled so that the text \x00 in an input cannot be mistaken for an escaped
  // null byte.
  EXPECT_EQ(escapedPrefix("back\\slash"), "back\\\\slash");
  EXPECT_EQ(escapedPrefix(std::string(1000000, 'k'), 10), "kkkkkkkkkk...");
  EXPECT_EQ(escapedPrefix("\xc3\xa4 \xe2\x82\xac"), "\xc3\xa4 \xe2\x82\xac")
      << "printable UTF-8 stays";
  // 0xC3 wants a continuation byte, and "(" is none, so only the first is escaped. C2 85 is well
  // formed but encodes the control U+0085, and ED A0 80 would be the surrogate U+D800.
  EXPECT_EQ(escapedPrefix("\xc3(\xc2\x85\xed\xa0\x80"), "\\xC3(\\xC2\\x85\\xED\\xA0\\x80")
      << "broken sequences, C1 controls and surrogates are escaped";
}

}  // namespace
}  // namespace vgasprite
