#include "platform/systemlibrary.h"

#include "platform/texts.h"

#include <dlfcn.h>

namespace platform {

TSystemLibraryLookup::TSystemLibraryLookup(const char* soname) : soname_(soname) {
    // Its own symbols first (RTLD_LOCAL): the library keeps to itself, as when it is linked.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        failure_ = TSystemLibraryTx::tr("La bibliothèque %1 ne se charge pas : %2")
                       .arg(QString::fromUtf8(soname), QString::fromUtf8(why ? why : ""));
    }
}

void* TSystemLibraryLookup::Find(const char* name) {
    if (!handle_) return nullptr;
    void* found = dlsym(handle_, name);
    if (!found && failure_.isEmpty())
        failure_ = TSystemLibraryTx::tr("Il manque à la bibliothèque %1 la fonction %2")
                       .arg(QString::fromUtf8(soname_), QString::fromLatin1(name));
    return found;
}

} // namespace platform
