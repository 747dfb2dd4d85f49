/*
 * Implements the system probe for Linux from kernel files under /proc and /sys, libc calls and
 * Qt's own queries, and registers it as the systemProbe service. Each method answers one question
 * on its own and shares no state with the others. Failures give empty, zero or nullopt answers
 * instead of errors. volumes combines the mount-table parsers with a sysfs check for removable
 * disks, and loadedModules walks the loaded ELF images and reads each one's build ID from its note
 * headers. Display and mouse details are gathered only while a QGuiApplication is running.
 */
#include "trace/linux_system_probe.h"

#include "platform/shell/executable_name.h"
#include "platform/shell/program_folder.h"
#include "trace/memory_status.h"
#include "trace/proc_parsers.h"
#include "trace/version_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDevice>
#include <QLocale>
#include <QPointingDevice>
#include <QPrinterInfo>
#include <QScreen>
#include <QSet>
#include <QSysInfo>

#include <elf.h>
#include <link.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace lentaro {

namespace {

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString utsField(const char* field, std::size_t size)
{
    // strnlen bounds the scan by the array's size, so a uname field that fills its whole array
    // without a terminating zero is still read within bounds.
    return pfCString(QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size))));
}

// True when the block device behind `device` (a partition or a whole disk) is removable.
bool removableDevice(const QString& device)
{
    // Resolving links first turns an alias of the device node into the real node, whose file name
    // is then looked up under /sys/class/block.
    const QFileInfo node(QFileInfo(device).canonicalFilePath());
    if (!node.exists())
        return false;
    QString block =
        QFileInfo(QStringLiteral("/sys/class/block/") + node.fileName()).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // A partition's own folder has no "removable"; its disk's folder, one up, has.
    for (int level = 0; level < 2; ++level) {
        const QString flag = readTextFile(block + QStringLiteral("/removable")).trimmed();
        if (!flag.isEmpty())
            return flag == QLatin1String("1");
        // path() gives the parent folder, which moves the search from the partition to its disk.
        block = QFileInfo(block).path();
    }
    return false;
}

// The GNU build ID note among an image's loaded program headers.
QByteArray buildIdOf(const dl_phdr_info& image)
{
    for (int h = 0; h < image.dlpi_phnum; ++h) {
        const ElfW(Phdr)& header = image.dlpi_phdr[h];
        if (header.p_type != PT_NOTE)
            continue;
        // p_vaddr is relative to the image's load address, so dlpi_addr is added to reach the note
        // segment in memory.
        const auto* at = reinterpret_cast<const unsigned char*>(image.dlpi_addr + header.p_vaddr);
        const unsigned char* const end = at + header.p_memsz;
        // Note names and descriptors are padded to 4 bytes: a size of 4 stays 4, and a size of 5
        // becomes 8.
        const auto aligned = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            // The header is copied out rather than read through a cast pointer, so the byte
            // position needs no particular alignment.
            std::memcpy(&note, at, sizeof note);
            const unsigned char* const name = at + sizeof note;
            const unsigned char* const descriptor = name + aligned(note.n_namesz);
            const unsigned char* const next = descriptor + aligned(note.n_descsz);
            // A note whose padded sizes run past the segment's end stops this segment's scan
            // rather than reading beyond it.
            if (next > end)
                break;
            // The name size counts the terminating zero, so the GNU owner has size 4 and is
            // compared together with its zero.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4
                && std::memcmp(name, "GNU", 4) == 0)
                return QByteArray(reinterpret_cast<const char*>(descriptor),
                                  static_cast<qsizetype>(note.n_descsz));
            at = next;
        }
    }
    return {};
}

// State carried through dl_iterate_phdr: the executable's path for an unnamed first image, the
// modules in callback order, and the paths already added.
struct ModuleWalk {
    QString executable;
    std::vector<LoadedModule> modules;
    QSet<QString> seen;
};

int addModule(dl_phdr_info* image, size_t, void* data)
{
    auto& walk = *static_cast<ModuleWalk*>(data);
    // The executable comes without a name; the kernel's vDSO has no file at all.
    QString path = image->dlpi_name && image->dlpi_name[0]
                       ? QString::fromLocal8Bit(image->dlpi_name)
                       : (walk.modules.empty() ? walk.executable : QString());
    // Anything without an absolute path is skipped, such as the vDSO or an empty executable path.
    if (!path.startsWith(QLatin1Char('/')))
        return 0;
    // Canonical paths make one file reached through different links count once, and when
    // resolution fails the reported path is kept.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        path = canonical;
    if (walk.seen.contains(path))
        return 0;
    walk.seen.insert(path);
    walk.modules.push_back({path, buildIdOf(*image)});
    // Returning 0 lets dl_iterate_phdr go on to the next image.
    return 0;
}

bool guiRunning()
{
    // qobject_cast yields null both when there is no application object and when it is only a
    // QCoreApplication, so screens and input devices are asked for only with a GUI.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Service<SystemProbe> systemProbe{madeAtFirstUse<LinuxSystemProbe>};

QString LinuxSystemProbe::computerName() const
{
    return QSysInfo::machineHostName();
}

QString LinuxSystemProbe::userName() const
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r puts its strings into buffer. A success with a null found means the effective
    // user has no entry, and both that and an error fall back to the USER variable.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QString LinuxSystemProbe::applicationTitle() const
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? executableName() : name;
}

QString LinuxSystemProbe::applicationFolder() const
{
    return programFolder();
}

QString LinuxSystemProbe::executablePath() const
{
    // /proc/self/exe links to the running executable, and an empty string comes back when it
    // cannot be resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool LinuxSystemProbe::previousInstanceRunning() const
{
    const QString ownExecutable = executablePath();
    const QString ownProcess = QString::number(getpid());
    const QStringList processes =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        bool numeric = false;
        // Only numeric folder names under /proc are processes, and the own process id is skipped
        // so this instance never counts itself.
        process.toInt(&numeric);
        if (!numeric || process == ownProcess)
            continue;
        const QString executable =
            QFileInfo(QStringLiteral("/proc/") + process + QStringLiteral("/exe"))
                .canonicalFilePath();
        // An exe link that cannot be read resolves empty, so such a process is never counted, and
        // the empty check also stops an empty own path from matching it.
        if (!executable.isEmpty() && executable == ownExecutable)
            return true;
    }
    return false;
}

std::optional<OperatingSystemInfo> LinuxSystemProbe::operatingSystem() const
{
    utsname names{};
    if (uname(&names) != 0)
        return std::nullopt;
    OperatingSystemInfo system;
    system.kernelName = utsField(names.sysname, sizeof names.sysname);
    system.kernelRelease = utsField(names.release, sizeof names.release);
    system.kernelVersion = utsField(names.version, sizeof names.version);
    system.distribution = QSysInfo::prettyProductName();
    return system;
}

QString LinuxSystemProbe::languageName() const
{
    // The C locale has no native name; its English one ("C") still says what is in use.
    const QLocale locale = QLocale::system();
    const QString native = locale.nativeLanguageName();
    return native.isEmpty() ? QLocale::languageToString(locale.language()) : native;
}

QString LinuxSystemProbe::countryName() const
{
    const QLocale locale = QLocale::system();
    const QString native = locale.nativeTerritoryName();
    // A locale without a territory returns its empty native name rather than the English name of
    // AnyTerritory.
    if (!native.isEmpty() || locale.territory() == QLocale::AnyTerritory)
        return native;
    return QLocale::territoryToString(locale.territory());
}

bool LinuxSystemProbe::rightToLeftLanguage() const
{
    return QLocale::system().textDirection() == Qt::RightToLeft;
}

QString LinuxSystemProbe::currentFolder() const
{
    return QDir::currentPath();
}

MemoryInfo LinuxSystemProbe::memory() const
{
    MemoryInfo memory;
    struct sysinfo system {};
    if (sysinfo(&system) != 0)
        return memory;
    // mem_unit gives the byte size of each sysinfo count, and zero is treated as 1. For example,
    // totalram 4000000 with mem_unit 4096 gives 16384000000 bytes.
    const std::uint64_t unit = system.mem_unit ? system.mem_unit : 1;
    memory.totalPhysical = std::uint64_t{system.totalram} * unit;
    // MemAvailable from /proc/meminfo is preferred, and the kernel's free RAM count is used when
    // it reads as zero.
    memory.availablePhysical = currentMemoryStatus().availablePhysical;
    if (memory.availablePhysical == 0)
        memory.availablePhysical = std::uint64_t{system.freeram} * unit;
    // Virtual memory here is physical memory plus swap, both in total and in what is free.
    memory.totalVirtual = memory.totalPhysical + std::uint64_t{system.totalswap} * unit;
    memory.availableVirtual = memory.availablePhysical + std::uint64_t{system.freeswap} * unit;
    return memory;
}

ProcessorInfo LinuxSystemProbe::processor() const
{
    return processorFromCpuinfo(readTextFile(QStringLiteral("/proc/cpuinfo")));
}

int LinuxSystemProbe::processorCount() const
{
    // A failing sysconf (-1) or a zero count reports one processor.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

std::vector<VolumeInfo> LinuxSystemProbe::volumes() const
{
    std::vector<VolumeInfo> volumes;
    QSet<QString> devices;
    for (const MountEntry& mount :
         parseMountTable(readTextFile(QStringLiteral("/proc/self/mounts")))) {
        // A bind mount shows its device again; a file mounted over a file is no volume.
        if (devices.contains(mount.device) || !QFileInfo(mount.mountPoint).isDir())
            continue;
        const std::optional<VolumeKind> kind =
            volumeKind(mount, mount.device.startsWith(QLatin1String("/dev/"))
                                  && removableDevice(mount.device));
        if (!kind)
            continue;
        // A device is recorded only once it is accepted as a volume, so a later mount of the same
        // device is skipped by the check above.
        devices.insert(mount.device);
        VolumeInfo volume{mount.mountPoint, *kind, std::nullopt};
        struct statvfs space {};
        // Free space is measured only for fixed volumes, and network, optical and removable
        // volumes keep freeBytes empty.
        if (*kind == VolumeKind::Fixed
            && statvfs(QFile::encodeName(mount.mountPoint).constData(), &space) == 0)
            volume.freeBytes = std::uint64_t{space.f_bavail} * space.f_frsize;
        volumes.push_back(volume);
    }
    return volumes;
}

QString LinuxSystemProbe::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

DisplayInfo LinuxSystemProbe::display() const
{
    DisplayInfo display;
    if (!guiRunning())
        return display;
    const QList<QScreen*> screens = QGuiApplication::screens();
    display.monitorCount = static_cast<int>(screens.size());
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        // Screen sizes are in device-independent pixels, and the pixel ratio turns them into
        // physical pixels: 1920x1080 at ratio 2 gives 3840x2160.
        const QSize size = primary->size() * primary->devicePixelRatio();
        display.width = size.width();
        display.height = size.height();
        display.bitsPerPixel = primary->depth();
    }
    return display;
}

MouseInfo LinuxSystemProbe::mouse() const
{
    MouseInfo mouse;
    if (!guiRunning())
        return mouse;
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() != QInputDevice::DeviceType::Mouse)
            continue;
        mouse.present = true;
        if (const auto* pointer = qobject_cast<const QPointingDevice*>(device))
            mouse.buttons = std::max(mouse.buttons, pointer->buttonCount());
        mouse.wheel = mouse.wheel || device->hasCapability(QInputDevice::Capability::Scroll);
    }
    return mouse;
}

std::vector<LoadedModule> LinuxSystemProbe::loadedModules() const
{
    ModuleWalk walk;
    walk.executable = executablePath();
    // dl_iterate_phdr calls addModule for each loaded image, with walk as its data pointer.
    dl_iterate_phdr(addModule, &walk);
    return walk.modules;
}

std::optional<FileFacts> LinuxSystemProbe::fileFacts(const QString& path) const
{
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    FileFacts facts;
    facts.size = file.size();
    facts.accessed = file.lastRead();
    facts.created = file.birthTime();
    facts.modified = file.lastModified();
    return facts;
}

std::optional<VersionResource> LinuxSystemProbe::versionResource(const QString& path) const
{
    // Only our own executable carries version information: the build compiled it in.
    const QString executable = executablePath();
    // Comparing canonical paths accepts any link to the executable, and an executable path that
    // cannot be resolved gives no resource at all.
    if (executable.isEmpty() || QFileInfo(path).canonicalFilePath() != executable)
        return std::nullopt;
    return ownVersionResource(executable);
}

QDateTime LinuxSystemProbe::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace lentaro
