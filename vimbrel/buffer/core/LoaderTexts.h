/*
 * Holds the loaders' message texts as constants, each a single object shared by all files that
 * include this header. Some are complete messages, while those with %zu are format strings that
 * need a std::size_t line number before they are shown.
 */
#pragma once

// Message texts of the program-file loaders, kept exactly as users know them.
namespace vimbrel::buffer::texts {

inline constexpr const char* kCantOpenFile = "Can't Open File!!!";
inline constexpr const char* kIrregularEnd = "End of File is irregular";
inline constexpr const char* kTooLarge = "Load File Error, File Size Too Large !!!";
inline constexpr const char* kGeneralBinary = "Read of General Binary File.";
inline constexpr const char* kNotIntelHex = "Not Intel Hex File Format";
inline constexpr const char* kNotMotorola = "Not Motorola Hex File Format";
inline constexpr const char* kUnknownRecord = "Record Type is UnKnown!!!!!!";
// Damaged records of the hex formats; %zu is the line.
inline constexpr const char* kCheckSum = "Check Sum Error at line %zu !!!";
inline constexpr const char* kRecordLength = "Record Length Error at line %zu !!!";
inline constexpr const char* kNotHexDigit = "Not a Hex Digit at line %zu !!!";
inline constexpr const char* kRecordCount = "Record Count Error at line %zu !!!";

inline constexpr const char* kCoffCantOpen = "Can Not Open Files";
inline constexpr const char* kCoffUnexpectedEnd = "Unexpected End of File!!!";
inline constexpr const char* kCoffNotCoff = "File Type is Not 'COFF' !!!";
// Serves two cases: section data that runs past the end of the file, and a symbol name whose
// offset does.
inline constexpr const char* kCoffSizeError = "File Type is Not 'COFF'(size error) !!!";
inline constexpr const char* kCoffOptionalMagic =
    "Unexpected Code(Optional File Header Format's Magic Number is not 108h)!!!";
inline constexpr const char* kCoffTooLarge = "File Size is Larget Than Buffer Size!!!";
// Goes with an unknown magic; LoadProgramFile puts it before the messages of the binary load that
// follows.
inline constexpr const char* kCoffReadAsBinary =
    "This file is not both 3X's and 24X's Coff Type.\r\nSo read it as Binary Type";
// This and the next text are notes, not failures: the load continues, and they come before its
// other messages.
inline constexpr const char* kCoffReadAs24x =
    "This file is not 3X's Coff Type but 24X's Coff Type.\r\nSo it is read as 24X's Coff Type";
inline constexpr const char* kCoffReadAs3x =
    "This file is not 24X's Coff Type but 3X's Coff Type.\r\nSo it is read as 3X's Coff Type ";
// Added to a load that otherwise succeeded, when the file ends before the string table's size
// field.
inline constexpr const char* kCoffNoSymbols =
    "Loaded Out file don't have symbol imformation\nPlease insert -s option in compile option(command file)";

} // namespace vimbrel::buffer::texts
