/* The note that carries a library file's version text, readable without loading the library
 * (library_version.h). C, so that libraries written in C can carry it too.
 *
 * A library writes it once, at file scope:
 *   HALDOR_LIBRARY_VERSION_NOTE("1.2.3.4");
 * The text is a literal; the note lies in a note segment, which stripping keeps. */
#ifndef HALDOR_LIBRARY_VERSION_NOTE_H
#define HALDOR_LIBRARY_VERSION_NOTE_H

#define HALDOR_LIBRARY_VERSION_NOTE_OWNER "Haldor"
#define HALDOR_LIBRARY_VERSION_NOTE_TYPE 1

#define HALDOR_LIBRARY_VERSION_NOTE(version)                                                  \
    __attribute__((section(".note.haldor.version"), used, aligned(4))) static const struct {  \
        unsigned ownerSize;                                                                   \
        unsigned textSize;                                                                    \
        unsigned type;                                                                        \
        char owner[(sizeof(HALDOR_LIBRARY_VERSION_NOTE_OWNER) + 3) / 4 * 4];                  \
        char text[(sizeof(version) + 3) / 4 * 4];                                             \
    } haldorLibraryVersionNote = {sizeof(HALDOR_LIBRARY_VERSION_NOTE_OWNER), sizeof(version), \
                                  HALDOR_LIBRARY_VERSION_NOTE_TYPE,                           \
                                  HALDOR_LIBRARY_VERSION_NOTE_OWNER, version}

#endif /* HALDOR_LIBRARY_VERSION_NOTE_H */
