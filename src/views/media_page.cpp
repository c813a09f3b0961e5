/*
 * Builds the page the movie viewer loads. The address is HTML-escaped once and then placed in both
 * the object's movie parameter and the embed's src, so whichever element the engine uses gets the
 * same address.
 */
#include "views/media_page.h"

#include "common/html_escape.h"

namespace corvane {

std::string mediaPageHtml(std::string_view address) {
    // Both uses sit inside double-quoted attribute values, so a quote or "<" in an unescaped
    // address would end the value early.
    const std::string a = htmlEscape(address);
    return "<HTML lang=\"ja\">\n<HEAD>\n<TITLE>Flash</TITLE>\n</HEAD>\n<BODY><DIV>\n"
           "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" id=\"flash1\" codebase=\"#version=3,0,0,0\">\n"
           "<param name=\"movie\" value=\"" + a + "\">\n"
           "<param name=\"loop\" value=\"false\">\n"
           "<param name=\"quality\" value=\"autohigh\">\n"
           "<param name=\"bgcolor\" value=\"#000000\">\n"
           "<embed src=\"" + a + "\" swLiveConnect=\"FALSE\" LOOP=\"false\" QUALITY=\"autohigh\" BGCOLOR=\"#FFFFFF\" "
           "type=\"application/x-shockwave-flash\" BORDER=\"0\">\n"
           "</object></DIV>\n</BODY></HTML>\n";
}

}  // namespace corvane
