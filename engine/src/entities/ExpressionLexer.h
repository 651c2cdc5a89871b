// ExpressionLexer: splits a script text (a command line, a condition, a
// damage rule) into tokens without giving them meaning.
//
// The text is cut at white space outside quotes into pieces; each piece is
// cut into identifiers, numbers (12, -3, .5, 1.5f, 0x1f), quoted strings
// (without their quotes), "&...;" references and operator symbols, longest
// symbol first. Bytes that start no token are skipped. A quote or "&" left
// open takes the rest of its piece and ends the piece's scan. Nothing is
// read past the text. The operator table is built once at start-up (or on
// the first Tokenize); main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class ExpressionLexer
{
public:
    // Fills and sorts the operator table; later calls do nothing.
    static void InitOperatorTable();
    static const VArray<VString>& GetOperatorTable();

    // Empties tokens and appends the text's tokens in order. Returns the
    // number of white-space-separated pieces (at least 1), not of tokens.
    static int32_t Tokenize(const VString& text, VArray<VString>& tokens);

private:
    struct Scan
    {
        const char* piece;
        int32_t length;
        int32_t at;
    };

    static void ScanPiece(Scan& scan, VArray<VString>& tokens);
    static void ScanIdentifier(Scan& scan, VArray<VString>& tokens);
    static void ScanNumber(Scan& scan, VArray<VString>& tokens);
    static void ScanString(Scan& scan, VArray<VString>& tokens);
    static void ScanEntity(Scan& scan, VArray<VString>& tokens);
    static void ScanOperator(Scan& scan, VArray<VString>& tokens);
};
