#pragma once

#include "Virelo/platform/Accessibility.h"
#include "Virelo/platform/ApplicationActivation.h"
#include "Virelo/platform/KeyEventMonitors.h"
#include "Virelo/platform/LinkOpener.h"
#include "Virelo/platform/LoginItems.h"
#include "Virelo/platform/NotificationCenter.h"
#include "Virelo/platform/PlatformInterfaces.h"
#include "Virelo/platform/ProcessInfo.h"
#include "Virelo/platform/Screens.h"
#include "Virelo/platform/UserDefaults.h"
#include "Virelo/platform/WindowServer.h"
#include "Virelo/platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace virelo {

// A running application of the simulated desktop.
struct SimulatedApplication {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    bool terminated = false;
};

// A top-level window of the simulated desktop; the one model behind the window list and the
// Accessibility elements, so a move through one is seen by the other.
struct SimulatedWindow {
    std::int64_t number = 0; // window number, unique on the desktop
    std::int32_t pid = 0;    // owning application
    std::string ownerName;   // the owner name the window server reports
    std::string title;
    Rect frame; // outer frame in root coordinates
    bool onScreen = true;
    std::string role = "AXWindow";
    std::string subrole = "AXStandardWindow";
};

// One Accessibility call the simulated desktop answered.
struct AXCallRecord {
    enum class Kind { read, set };
    Kind kind = Kind::read;
    AXElement element;
    std::string attribute;

    bool operator==(const AXCallRecord&) const = default;
};

// One scriptable in-memory desktop implementing every platform interface, for tests.
// Windows are kept front to back: the first window is the frontmost.
class SimulatedDesktop final : public Screens,
                               public NotificationCenter,
                               public KeyEventMonitors,
                               public WindowServer,
                               public Workspace,
                               public Accessibility,
                               public UserDefaults,
                               public LoginItems,
                               public ProcessInfo,
                               public LinkOpener,
                               public ApplicationActivation {
public:
    struct Screen {
        ScreenDescription description;
        DisplayHardware hardware; // used when description.displayNumber is present
    };

    // This desktop behind every interface, with the given loop and data folder.
    PlatformInterfaces interfaces(EventLoop& loop, AppSupportPaths dataPaths) {
        return {loop, *this, *this, *this, *this, *this, *this, *this, *this, *this, std::move(dataPaths)};
    }

    // Screens
    std::vector<ScreenDescription> screens() const override;
    DisplayHardware displayHardware(std::uint32_t displayNumber) const override;

    // Scripting
    void setScreens(std::vector<Screen> screens);
    void addScreen(Screen screen);
    void removeScreen(std::uint32_t displayNumber);

    void addApplication(SimulatedApplication application);
    SimulatedApplication* application(std::int32_t pid);
    // Adds the window behind all others.
    void addWindow(SimulatedWindow window);
    SimulatedWindow* window(std::int64_t number);
    void removeWindow(std::int64_t number);
    const std::vector<SimulatedWindow>& windows() const { return windows_; }
    const std::vector<SimulatedApplication>& applications() const { return applications_; }

    // ---- System notifications and key events --------------------------------------------------
    // NotificationCenter
    NotificationObserverToken addObserver(const NotificationName& notification, EventLoop& loop,
                                          std::function<void()> callback) override;
    void removeObserver(const NotificationObserverToken& token) override;
    // KeyEventMonitors
    std::optional<KeyMonitorToken>
    addSystemWideKeyDownMonitor(std::function<void(const KeyEvent&)> handler) override;
    std::optional<KeyMonitorToken>
    addApplicationKeyDownMonitor(std::function<bool(const KeyEvent&)> handler) override;
    void removeMonitor(const KeyMonitorToken& token) override;

    // Scripting: posts one delivery per observer of the notification on the observer's loop.
    void postNotification(const NotificationName& notification);
    std::size_t observerCount(const NotificationName& notification) const;
    // A key-down while another application has the focus: the system-wide monitors observe it.
    void pressKeyInOtherApplication(KeyEvent event);
    // A key-down inside this application: true when it reached the focused control, false when a
    // monitor consumed it.
    bool pressKeyInApplication(KeyEvent event);
    std::size_t systemWideKeyMonitorCount() const;
    std::size_t applicationKeyMonitorCount() const;
    // How many monitors were ever installed, to tell a fresh pair from a kept one.
    std::uint64_t keyMonitorsInstalled() const { return nextKeyMonitorId_; }
    // While set, adding a key monitor fails the way a system without input access does.
    void setRefusesKeyMonitors(bool refuses) { refusesKeyMonitors_ = refuses; }

    // ---- WindowServer ----
    // The on-screen windows of the model, front to back, each described with every field.
    std::vector<WindowDescription> onScreenWindows() const override;
    // Replaces what onScreenWindows() reports (malformed or partial descriptions included) until
    // cleared with an absent value; the model itself is left alone.
    void injectWindowDescriptions(std::optional<std::vector<WindowDescription>> descriptions);

    // ---- Workspace and ProcessInfo ----
    // A terminated application is not running.
    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const override;
    // All applications in the order they were added, terminated ones included.
    std::vector<RunningApplication> runningApplications() const override;
    // Of several applications added with one pid, the one named as the window's owner.
    std::optional<RunningApplication> applicationShowing(std::int32_t processIdentifier,
                                                         std::int64_t windowNumber) const override;
    std::string bundlePath() const override { return bundlePath_; }
    void setBundlePath(std::string path) { bundlePath_ = std::move(path); }
    std::int32_t processIdentifier() const override { return processIdentifier_; }
    std::optional<std::string> versionString() const override { return versionString_; }
    std::optional<std::string> bundleIdentifier() const override { return bundleIdentifier_; }
    void setProcessIdentifier(std::int32_t pid) { processIdentifier_ = pid; }
    void setVersionString(std::optional<std::string> version) { versionString_ = std::move(version); }
    void setBundleIdentifier(std::optional<std::string> identifier) {
        bundleIdentifier_ = std::move(identifier);
    }

    // ---- Accessibility ----
    // An application's "AXWindows" are its windows in desktop order; "AXPosition" and "AXSize"
    // read and set the window's frame; "AXTitle", "AXRole" and "AXSubrole" read the window's
    // fields, an empty one having no value. Elements of vanished windows or of processes without
    // an application or window answer invalidUIElement.
    bool isProcessTrusted() override;
    bool isProcessTrusted(const AXTrustOptions& options) override;
    AXElement systemWideElement() override;
    AXElement applicationElement(std::int32_t pid) override;
    AXCopyResult copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override;

    AXElement windowElement(std::int64_t number) const;
    // Only the answer of the trust checks (default true); reads and sets are not affected.
    void setProcessTrusted(bool trusted);
    // When false every read and set answers apiDisabled, as without access (default true).
    void setAccessibilityAvailable(bool available);
    // The options of every trust check in call order; absent for a check without options.
    const std::vector<std::optional<AXTrustOptions>>& trustChecks() const { return trustChecks_; }
    // The application the system-wide element reports as focused and the window that
    // application reports as its focused one; both absent by default.
    void setFocusedApplication(std::optional<std::int32_t> pid,
                               std::optional<std::int64_t> window = std::nullopt);
    // Replaces the answer to reads of the attribute on the element; a replacement on an
    // application element also holds for each of its windows, unless the window has its own.
    void replaceRead(const AXElement& element, std::string attribute, AXCopyResult answer);
    // Sets of the attribute answer the code; any code but success leaves the model unchanged.
    // Scoped like replaceRead.
    void replaceSet(const AXElement& element, std::string attribute, AXError result);
    void clearAccessibilityReplacements();
    // Called before every read and set is answered; it may change the desktop.
    void setAccessibilityCallHook(std::function<void(const AXCallRecord&)> hook);
    const std::vector<AXCallRecord>& accessibilityCalls() const { return accessibilityCalls_; }
    void clearAccessibilityCalls() { accessibilityCalls_.clear(); }

    // ---- UserDefaults ----
    // In memory only; a fresh desktop has no keys.
    std::int64_t integerForKey(std::string_view key) const override;
    bool boolForKey(std::string_view key) const override;
    bool hasValueForKey(std::string_view key) const override;
    void setIntegerForKey(std::string_view key, std::int64_t value) override;
    void setBoolForKey(std::string_view key, bool value) override;
    void removeValueForKey(std::string_view key) override;
    // While false, every change throws UserDefaultsError and changes nothing, as a defaults file
    // that cannot be written.
    void setUserDefaultsStorable(bool storable) { userDefaultsStorable_ = storable; }

    // ---- LoginItems ----
    // A fresh desktop's item is notRegistered. A successful register makes it enabled, a successful
    // unregister notRegistered.
    LoginItemStatus mainApplicationStatus() const override { return loginItemStatus_; }
    void registerMainApplication() override;
    void unregisterMainApplication() override;
    void setLoginItemStatus(LoginItemStatus status) { loginItemStatus_ = status; }
    // While present, register and unregister throw LoginItemError with this reason.
    void setLoginItemFailure(std::optional<std::string> reason) { loginItemFailure_ = std::move(reason); }
    int loginItemRegisterCalls() const { return loginItemRegisterCalls_; }
    int loginItemUnregisterCalls() const { return loginItemUnregisterCalls_; }

    // Every link asked for is recorded; setOpensLinks(false) makes the desktop refuse them.
    bool openLink(const std::string& url) override;
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    void setOpensLinks(bool opens) { opensLinks_ = opens; }
    void setActivationPolicy(ActivationPolicy policy) override { activationPolicyCalls_.push_back(policy); }
    const std::vector<ActivationPolicy>& activationPolicyCalls() const { return activationPolicyCalls_; }

private:
    std::vector<Screen> screens_;
    std::vector<SimulatedApplication> applications_;
    std::vector<SimulatedWindow> windows_;

    // ---- System notifications and key events
    struct NotificationObserver {
        NotificationObserverToken token;
        std::string name;
        EventLoop* loop;
        std::shared_ptr<bool> alive;
        std::shared_ptr<std::function<void()>> callback;
    };
    struct KeyMonitor {
        KeyMonitorToken token;
        std::function<void(const KeyEvent&)> observe;   // system-wide
        std::function<bool(const KeyEvent&)> intercept; // application-wide
    };
    std::vector<NotificationObserver> notificationObservers_;
    std::uint64_t nextObserverId_ = 0;
    std::vector<KeyMonitor> keyMonitors_;
    std::uint64_t nextKeyMonitorId_ = 0;
    bool refusesKeyMonitors_ = false;

    // ---- WindowServer ----
    std::optional<std::vector<WindowDescription>> injectedWindowDescriptions_;

    // ---- Workspace ----
    std::string bundlePath_ = "/usr/local/bin/virelo";
    std::int32_t processIdentifier_ = 4242;
    std::optional<std::string> versionString_ = "1.0";
    std::optional<std::string> bundleIdentifier_ = "com.zarnel.virelo";

    // ---- LoginItems ----
    LoginItemStatus loginItemStatus_ = LoginItemStatus::notRegistered;
    std::optional<std::string> loginItemFailure_;
    int loginItemRegisterCalls_ = 0;
    int loginItemUnregisterCalls_ = 0;

    std::vector<std::string> openedLinks_;
    bool opensLinks_ = true;
    std::vector<ActivationPolicy> activationPolicyCalls_;

    // ---- Accessibility ----
    struct AXReplacementKey {
        AXElement element;
        std::string attribute;
        bool operator==(const AXReplacementKey&) const = default;
    };
    template <typename T>
    const T* findReplacement(const std::vector<std::pair<AXReplacementKey, T>>& table,
                             const AXElement& element, std::string_view attribute) const;
    void recordAccessibilityCall(AXCallRecord::Kind kind, const AXElement& element,
                                 std::string_view attribute);
    bool applicationExists(std::int32_t pid) const;
    AXCopyResult readModel(const AXElement& element, std::string_view attribute);
    AXError setModel(const AXElement& element, std::string_view attribute, const AXValue& value);

    bool processTrusted_ = true;
    bool accessibilityAvailable_ = true;
    std::vector<std::optional<AXTrustOptions>> trustChecks_;
    std::optional<std::int32_t> focusedPid_;
    std::optional<std::int64_t> focusedWindow_;
    std::vector<std::pair<AXReplacementKey, AXCopyResult>> readReplacements_;
    std::vector<std::pair<AXReplacementKey, AXError>> setReplacements_;
    std::function<void(const AXCallRecord&)> accessibilityCallHook_;
    std::vector<AXCallRecord> accessibilityCalls_;

    // ---- UserDefaults ----
    std::map<std::string, std::variant<bool, std::int64_t>, std::less<>> userDefaults_;
    bool userDefaultsStorable_ = true;
};

} // namespace virelo
