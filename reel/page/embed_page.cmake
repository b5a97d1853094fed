# Writes the C++ source that holds reel's page as one text: the HTML file PAGE with every style
# sheet (<link rel="stylesheet" href="x.css">) and script (<script src="x.js"></script>) it names
# put in its place, as the page must carry them (it opens from the disk, with no other file).
# Run as a script at build time:
#   cmake -DPAGE=story.html -DPAGE_FILES="story.html;story.css;story.js" -DOUTPUT=x.cpp -P this
# PAGE_FILES are the files the build knows the page depends on; a page naming any other file is
# refused, since an edit to it would not rebuild the page.
cmake_minimum_required(VERSION 3.22)

foreach(variable PAGE PAGE_FILES OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "embed_page.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(page_dir "${PAGE}" DIRECTORY)
set(known_files "")
foreach(file IN LISTS PAGE_FILES)
  get_filename_component(file "${file}" ABSOLUTE)
  list(APPEND known_files "${file}")
endforeach()

# The text of the file `name` beside the page, failing when the build does not list it.
function(read_named_file name out_text)
  get_filename_component(path "${page_dir}/${name}" ABSOLUTE)
  if(NOT path IN_LIST known_files)
    message(FATAL_ERROR "${PAGE} names ${name}, which the build does not list among its files")
  endif()
  file(READ "${path}" text)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE}" page)
foreach(kind style script)
  if(kind STREQUAL "style")
    set(pattern "<link rel=\"stylesheet\" href=\"([^\"]+)\">")
  else()
    set(pattern "<script src=\"([^\"]+)\"></script>")
  endif()
  string(REGEX MATCHALL "${pattern}" tags "${page}")
  foreach(tag IN LISTS tags)
    string(REGEX REPLACE "${pattern}" "\\1" name "${tag}")
    read_named_file("${name}" text)
    string(REPLACE "${tag}" "<${kind}>\n${text}</${kind}>" page "${page}")
  endforeach()
endforeach()

# The page goes into a raw string literal; its closing sequence must not occur in the page.
string(FIND "${page}" ")page\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${PAGE} holds the text )page\", which would end the C++ raw string")
endif()

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY NEWLINE_STYLE UNIX CONTENT [=[
// Written by reel/page/embed_page.cmake from reel/page/: edit the files there, not this one.
#include "reel/story_page_template.h"

namespace reel {

constexpr std::string_view kStoryPageTemplate = R"page(@page@)page";

static_assert(kStoryPageTemplate.find(kStoryDataPlace) != std::string_view::npos &&
                  kStoryPageTemplate.find(kStoryDataPlace) ==
                      kStoryPageTemplate.rfind(kStoryDataPlace),
              "the page's script must hold the place of the data exactly once");

}  // namespace reel
]=])
