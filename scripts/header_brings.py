"""What each public header brings to a program that includes it alone.

A BeOS program includes <Application.h> and uses BMessage, BMessenger and
B_QUIT_REQUESTED without naming their headers; <Window.h> brings the views
and the application kit's codes; <ListItem.h> declares BStringItem. BRINGS
lists, header by header, the types (each must be complete) and the values
(each an expression that must compile) a program may use after including
that header alone, by its plain name, from the include tree the package
installs. check() compiles one translation unit per header.

The include tree (BUILD/include, see platform/CMakeLists.txt) holds each
kit's headers under be/<kit>/; a program reaches them as <Message.h>,
<app/Message.h> or <be/app/Message.h>. check() also compiles every header
alone in its kit-folder form, and one unit with every header in the
<be/kit/...> form and again in the plain form.
"""

import concurrent.futures
import os
import subprocess

COMMON_TYPES = ["int8", "uint8", "int16", "uint16", "int32", "uint32",
                "int64", "uint64", "status_t", "bigtime_t", "uchar"]

BRINGS = {
    # The support kit.
    "SupportDefs.h": {
        "types": COMMON_TYPES + ["type_code", "thread_id", "team_id",
                                 "perform_code", "unichar", "addr_t"],
        "values": ["B_OK", "B_ERROR", "B_NO_MEMORY", "B_BAD_VALUE",
                   "B_INFINITE_TIMEOUT", "min_c(1, 2)", "max_c(1, 2)",
                   "system_time()", "B_PRId32", "B_PRIu32", "B_PRIx32",
                   "B_PRId64", "B_PRIu64", "B_PRIx64", "B_PRIdOFF",
                   "B_PRIuSIZE", "B_PRIdSSIZE", "B_PRIdBIGTIME",
                   "B_EMPTY_STRING"]},
    "Errors.h": {
        "types": [],
        "values": ["B_OK", "B_ERROR", "B_NO_MEMORY", "B_ENTRY_NOT_FOUND",
                   "B_FILE_EXISTS", "B_NAME_NOT_FOUND", "B_BAD_TYPE",
                   "B_BAD_INDEX", "B_TIMED_OUT", "B_BAD_SEM_ID",
                   "B_BAD_THREAD_ID", "B_BAD_TEAM_ID", "B_BAD_HANDLER",
                   "B_MISMATCHED_VALUES", "B_NO_INIT", "B_PERMISSION_DENIED"]},
    "TypeConstants.h": {
        "types": ["type_code"],
        "values": ["B_ANY_TYPE", "B_BOOL_TYPE", "B_INT32_TYPE",
                   "B_STRING_TYPE", "B_RAW_TYPE", "B_REF_TYPE",
                   "B_MESSAGE_TYPE", "B_TIME_TYPE", "B_OFF_T_TYPE",
                   "B_SIZE_T_TYPE", "B_SSIZE_T_TYPE", "B_ASCII_TYPE",
                   "B_MIME_STRING_TYPE", "B_RGB_COLOR_TYPE",
                   "B_LARGE_ICON_TYPE", "B_MINI_ICON_TYPE",
                   "B_VECTOR_ICON_TYPE", "B_POINTER_TYPE"]},
    "UTF8.h": {
        "types": [],
        "values": ["B_UTF8_ELLIPSIS", "B_UTF8_OPEN_QUOTE",
                   "B_UTF8_CLOSE_QUOTE", "B_UTF8_COPYRIGHT",
                   "B_UTF8_REGISTERED", "B_UTF8_TRADEMARK",
                   "B_UTF8_SMILING_FACE", "B_UTF8_HIROSHI"]},
    "String.h": {"types": ["BString"] + COMMON_TYPES, "values": ["B_OK"]},
    "List.h": {"types": ["BList", "int32"], "values": []},
    "DataIO.h": {"types": ["BDataIO", "BPositionIO", "BMemoryIO",
                           "BMallocIO", "off_t"],
                 "values": ["SEEK_SET", "SEEK_END", "B_PARTIAL_READ"]},
    "Flattenable.h": {"types": ["BFlattenable", "type_code", "ssize_t"],
                      "values": ["B_OK"]},
    "StringList.h": {"types": ["BStringList", "BString", "BFlattenable"],
                     "values": ["B_STRING_LIST_TYPE"]},
    "ObjectList.h": {"types": ["BObjectList<int>", "BList"], "values": []},
    "Debug.h": {
        "types": ["thread_info"],
        "values": ["ASSERT(true)", "PRINT((\"%d\", 1))", "TRACE()",
                   "&debugger", "find_thread(nullptr)", "system_time()"]},
    "Locker.h": {"types": ["BLocker", "thread_id"],
                 "values": ["&find_thread"]},
    "Autolock.h": {"types": ["BAutolock", "BLocker", "BLooper", "BMessage"],
                   "values": []},
    "Archivable.h": {
        "types": ["BArchivable", "BMessage", "instantiation_func"],
        "values": ["&instantiate_object", "&validate_instantiation",
                   "&find_instantiation_func", "B_QUIT_REQUESTED"]},
    # The kernel kit.
    "OS.h": {
        "types": ["thread_id", "team_id", "sem_id", "thread_info",
                  "thread_func", "thread_state", "bigtime_t", "status_t"],
        "values": ["system_time()", "&snooze", "&snooze_until",
                   "&spawn_thread", "&resume_thread", "&wait_for_thread",
                   "&exit_thread", "&find_thread", "&rename_thread",
                   "&get_thread_info", "&create_sem", "&acquire_sem",
                   "&acquire_sem_etc", "&release_sem", "&delete_sem",
                   "&debugger", "B_NORMAL_PRIORITY", "B_OS_NAME_LENGTH",
                   "B_THREAD_RUNNING", "B_RELATIVE_TIMEOUT",
                   "B_INFINITE_TIMEOUT"]},
    # The application kit.
    "AppDefs.h": {
        "types": ["uint32"],
        "values": ["B_QUIT_REQUESTED", "B_READY_TO_RUN", "B_ARGV_RECEIVED",
                   "B_REFS_RECEIVED", "B_ABOUT_REQUESTED",
                   "B_SAVE_REQUESTED", "B_UNDO", "B_REDO", "B_CUT",
                   "B_COPY", "B_PASTE", "B_SELECT_ALL", "B_MOUSE_DOWN",
                   "B_KEY_DOWN", "B_SIMPLE_DATA", "B_CANCEL",
                   "B_OBSERVER_NOTICE_CHANGE", "B_OBSERVE_WHAT_CHANGE",
                   "B_MESSAGE_NOT_UNDERSTOOD", "B_NO_REPLY", "B_REPLY"]},
    "Message.h": {
        "types": ["BMessage", "BPoint", "BRect", "type_code"],
        "values": ["B_QUIT_REQUESTED", "B_REFS_RECEIVED", "B_STRING_TYPE",
                   "B_INT32_TYPE", "B_NAME_NOT_FOUND"]},
    "Handler.h": {
        "types": ["BHandler", "BMessage", "BArchivable"],
        "values": ["B_QUIT_REQUESTED", "B_STRING_TYPE"]},
    "Looper.h": {
        "types": ["BLooper", "BHandler", "BMessage", "BList",
                  "thread_info"],
        "values": ["B_QUIT_REQUESTED", "&find_thread",
                   "B_NORMAL_PRIORITY"]},
    "MessageFilter.h": {
        "types": ["BMessageFilter", "BHandler", "BMessage", "filter_hook",
                  "filter_result"],
        "values": ["B_SKIP_MESSAGE", "B_DISPATCH_MESSAGE", "B_ANY_DELIVERY",
                   "B_LOCAL_SOURCE"]},
    "MessageQueue.h": {"types": ["BMessageQueue", "BMessage", "BLocker"],
                       "values": []},
    "Messenger.h": {
        "types": ["BMessenger", "BMessage"],
        "values": ["B_QUIT_REQUESTED", "B_INFINITE_TIMEOUT"]},
    "Roster.h": {
        "types": ["BRoster", "app_info", "BMessenger", "BMessage",
                  "entry_ref"],
        "values": ["be_roster", "B_MIME_TYPE_LENGTH"]},
    "Application.h": {
        "types": ["BApplication", "BLooper", "BHandler", "BMessage",
                  "BMessenger", "BRoster", "app_info", "BRect", "BPoint"],
        "values": ["be_app", "be_roster", "B_QUIT_REQUESTED",
                   "B_READY_TO_RUN", "B_ARGV_RECEIVED", "B_REFS_RECEIVED",
                   "B_ABOUT_REQUESTED"]},
    # The interface kit.
    "InterfaceDefs.h": {
        "types": ["rgb_color"],
        "values": ["B_FOLLOW_ALL", "B_TITLED_WINDOW", "B_UTF8_ELLIPSIS"]},
    "Point.h": {"types": ["BPoint"], "values": []},
    "Rect.h": {"types": ["BRect", "BPoint"], "values": []},
    "Font.h": {"types": ["BFont"], "values": ["be_plain_font"]},
    "View.h": {
        "types": ["BView", "BHandler", "BMessage", "BRect", "BPoint",
                  "BFont", "rgb_color"],
        "values": ["B_FOLLOW_ALL", "B_WILL_DRAW", "be_plain_font",
                   "B_MOUSE_DOWN"]},
    "Window.h": {
        "types": ["BWindow", "BView", "BLooper", "BHandler", "BMessage",
                  "BRect", "BPoint", "BList"],
        "values": ["B_QUIT_REQUESTED", "B_TITLED_WINDOW", "B_FOLLOW_ALL",
                   "B_MOUSE_DOWN", "B_KEY_DOWN", "B_UTF8_ELLIPSIS"]},
    "Deskbar.h": {"types": ["BDeskbar"], "values": ["B_OK"]},
    "Alert.h": {
        "types": ["BAlert", "BWindow", "BMessage"],
        "values": ["B_WARNING_ALERT", "B_QUIT_REQUESTED"]},
    "Invoker.h": {"types": ["BInvoker", "BMessenger", "BMessage"],
                  "values": []},
    "Control.h": {
        "types": ["BControl", "BInvoker", "BView", "BMessage"],
        "values": ["B_CONTROL_ON", "B_WILL_DRAW"]},
    "Button.h": {"types": ["BButton", "BControl", "BMessage"],
                 "values": []},
    "CheckBox.h": {"types": ["BCheckBox", "BControl"], "values": []},
    "RadioButton.h": {"types": ["BRadioButton", "BControl"], "values": []},
    "TextControl.h": {"types": ["BTextControl", "BControl", "BTextView"],
                      "values": []},
    "TextView.h": {"types": ["BTextView", "BView"], "values": []},
    "StringView.h": {"types": ["BStringView", "BView"], "values": []},
    "Box.h": {"types": ["BBox", "BView"], "values": []},
    "ScrollBar.h": {"types": ["BScrollBar", "BView"], "values": []},
    "ScrollView.h": {"types": ["BScrollView", "BScrollBar", "BView"],
                     "values": []},
    "ListItem.h": {"types": ["BListItem", "BStringItem", "BArchivable"],
                   "values": []},
    "StringItem.h": {"types": ["BStringItem", "BListItem"], "values": []},
    "ListView.h": {
        "types": ["BListView", "BListItem", "BStringItem", "BInvoker",
                  "BView", "BList"],
        "values": []},
    "Menu.h": {"types": ["BMenu", "BView", "BList"], "values": []},
    "MenuItem.h": {
        "types": ["BMenuItem", "BSeparatorItem", "BMenu", "BMessage",
                  "BInvoker"],
        "values": ["B_UTF8_ELLIPSIS"]},
    "PopUpMenu.h": {"types": ["BPopUpMenu", "BMenu"], "values": []},
    "MenuField.h": {"types": ["BMenuField", "BMenu", "BView"],
                    "values": []},
    # The storage kit.
    "StorageDefs.h": {
        "types": [],
        "values": ["B_FILE_NAME_LENGTH", "B_PATH_NAME_LENGTH",
                   "B_READ_ONLY", "B_CREATE_FILE"]},
    "Statable.h": {"types": ["BStatable"], "values": []},
    "Entry.h": {"types": ["BEntry", "entry_ref", "BStatable"],
                "values": ["B_FILE_NAME_LENGTH"]},
    "Node.h": {"types": ["BNode", "BEntry", "entry_ref", "BStatable"],
               "values": []},
    "File.h": {
        "types": ["BFile", "BNode", "BEntry", "entry_ref", "BPositionIO"],
        "values": ["B_READ_ONLY", "B_READ_WRITE", "B_CREATE_FILE",
                   "B_ERASE_FILE"]},
    "Directory.h": {"types": ["BDirectory", "BNode", "BEntry", "entry_ref"],
                    "values": []},
    "Path.h": {"types": ["BPath", "entry_ref", "BMessage"],
               "values": ["B_PATH_NAME_LENGTH"]},
    "NodeInfo.h": {"types": ["BNodeInfo", "BNode", "BFile", "BEntry",
                             "entry_ref"],
                   "values": []},
    "Query.h": {"types": ["BQuery", "BEntry", "BNode", "BVolume",
                          "entry_ref"],
                "values": []},
    "Volume.h": {"types": ["BVolume"], "values": []},
    "VolumeRoster.h": {"types": ["BVolumeRoster", "BVolume", "BMessenger"],
                       "values": []},
    "FilePanel.h": {
        "types": ["BFilePanel", "BEntry", "BDirectory", "BNode",
                  "entry_ref", "BMessenger", "BMessage"],
        "values": ["B_OPEN_PANEL"]},
    # One header per kit, and every kit.
    "SupportKit.h": {
        "types": ["BString", "BList", "BObjectList<int>", "BArchivable"],
        "values": ["B_OK", "B_STRING_TYPE", "B_UTF8_ELLIPSIS",
                   "ASSERT(true)"]},
    "KernelKit.h": {"types": ["thread_info"], "values": ["&spawn_thread"]},
    "AppKit.h": {
        "types": ["BApplication", "BLooper", "BHandler", "BMessage",
                  "BMessenger", "BRoster", "BMessageFilter", "BMessageQueue"],
        "values": ["be_app", "be_roster", "B_QUIT_REQUESTED"]},
    "InterfaceKit.h": {
        "types": ["BWindow", "BView", "BButton", "BListView", "BStringItem",
                  "BMenuItem", "BAlert", "BTextControl"],
        "values": ["be_plain_font", "B_FOLLOW_ALL"]},
    "StorageKit.h": {
        "types": ["BFile", "BDirectory", "BEntry", "BPath", "BNode",
                  "BNodeInfo", "BQuery", "BVolume", "BVolumeRoster",
                  "BFilePanel"],
        "values": ["B_READ_ONLY"]},
    "Be.h": {
        "types": ["BApplication", "BWindow", "BView", "BFile", "BString",
                  "BMessage", "thread_info", "BObjectList<int>"],
        "values": ["be_app", "B_QUIT_REQUESTED", "&spawn_thread"]},
}

FLAGS = ["-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wno-multichar",
         "-Werror=return-type"]


def tree_headers(tree):
    """(kit folder relative to be/, header name) for each header in the
    tree; the folder is "" for the headers in be/ itself."""
    found = []
    root = os.path.join(tree, "be")
    for folder, _, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        for name in sorted(names):
            if name.endswith(".h"):
                found.append(("" if relative == "." else relative, name))
    return sorted(found)


def tree_flags(tree):
    flags = ["-I" + tree, "-I" + os.path.join(tree, "be")]
    root = os.path.join(tree, "be")
    for name in sorted(os.listdir(root)):
        if os.path.isdir(os.path.join(root, name)):
            flags.append("-I" + os.path.join(root, name))
    return flags


def unit_for(header, brings):
    lines = ["#include <%s>" % header, ""]
    for i, name in enumerate(brings.get("types", [])):
        lines.append("static_assert(sizeof(%s) > 0, \"%s\");" % (name, name))
    lines.append("void UsesWhatTheHeaderBrings();")
    lines.append("void UsesWhatTheHeaderBrings()")
    lines.append("{")
    for name in brings.get("values", []):
        lines.append("\t(void)(%s);" % name)
    lines.append("}")
    return "\n".join(lines) + "\n"


def compile_unit(cxx, flags, source):
    run = subprocess.run([cxx] + FLAGS + flags + ["-x", "c++", "-"],
                         input=source, capture_output=True, text=True)
    return None if run.returncode == 0 else run.stderr.strip()


def check(build, cxx):
    """Returns (units compiled, faults)."""
    tree = os.path.join(build, "include")
    if not os.path.isdir(os.path.join(tree, "be")):
        return 0, ["no include tree at %s (platform/CMakeLists.txt makes it "
                   "when configuring)" % tree]
    flags = tree_flags(tree)
    headers = tree_headers(tree)
    present = {name for _, name in headers}
    jobs = []
    for folder, name in headers:
        form = "%s/%s" % (folder, name) if folder else name
        jobs.append(("<%s> alone" % form, "#include <%s>\n" % form))
    jobs.append(("every header as <be/kit/Header.h>",
                 "".join("#include <be/%s>\n" % ("%s/%s" % (f, n) if f else n)
                         for f, n in headers)))
    jobs.append(("every header as <Header.h>",
                 "".join("#include <%s>\n" % n for _, n in headers)))
    faults = []
    for header in sorted(BRINGS):
        if header not in present:
            faults.append("<%s> is not in the include tree" % header)
            continue
        jobs.append(("what <%s> brings" % header,
                     unit_for(header, BRINGS[header])))

    def run(job):
        what, source = job
        error = compile_unit(cxx, flags, source)
        return None if error is None else "%s does not compile from the " \
            "include tree:\n%s" % (what, error)

    workers = min(4, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        faults += [f for f in pool.map(run, jobs) if f]
    return len(jobs), faults
