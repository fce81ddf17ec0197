# Finishes the Turtle files that JUCE 7.0.5's juce_lv2_helper writes into the LV2 bundle after each
# link of the LV2 target:
#
#   cmake -DBUNDLE=<bundle folder> -DPLUGIN_URI=<plug-in URI> -DPLUGIN_CLASS=<lv2: class> -P lv2-finish-bundle.cmake
#
# - dsp.ttl: the plug-in gets its class beside lv2:Plugin (the helper knows only lv2:Plugin and
#   lv2:InstrumentPlugin), so that hosts file it with the other plug-ins of its kind.
# - manifest.ttl: presets without a name are left out. The helper lists each of the processor's
#   programs as a preset; a program with an empty name would be a blank item in the host's preset
#   list, and loading it would only select that program again.
#
# Fails when the files do not look as the helper writes them, so that a change in the framework is
# noticed instead of leaving the bundle without its class or with the blank preset.

foreach(variable BUNDLE PLUGIN_URI PLUGIN_CLASS)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "lv2-finish-bundle: ${variable} is not set")
    endif()
endforeach()

set(dsp_file "${BUNDLE}/dsp.ttl")
set(manifest_file "${BUNDLE}/manifest.ttl")

foreach(file "${dsp_file}" "${manifest_file}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "lv2-finish-bundle: ${file} does not exist")
    endif()
endforeach()

# The plug-in's class: the helper writes "a lv2:Plugin ;" once in dsp.ttl, in the plug-in's own
# description (its parameters, groups and ports are of other types).
file(READ "${dsp_file}" dsp)
set(plain_type "\n\ta lv2:Plugin ;\n")
set(classified_type "\n\ta lv2:Plugin , ${PLUGIN_CLASS} ;\n")

string(FIND "${dsp}" "${classified_type}" classified_at)

if(classified_at EQUAL -1)
    string(FIND "${dsp}" "${plain_type}" first_at)
    string(FIND "${dsp}" "${plain_type}" last_at REVERSE)

    if(first_at EQUAL -1 OR NOT first_at EQUAL last_at)
        message(FATAL_ERROR "lv2-finish-bundle: ${dsp_file} does not declare the plug-in's type once as \"a lv2:Plugin\"")
    endif()

    string(REPLACE "${plain_type}" "${classified_type}" dsp "${dsp}")
    file(WRITE "${dsp_file}" "${dsp}")
endif()

# Presets with an empty label, each a block of its own as the helper writes it:
#   <URI:presetN>
#       a pset:Preset ;
#       lv2:appliesTo <URI> ;
#       rdfs:label "" ;
#       state:state [ <URI:Program> "N"^^xsd:int ; ] .
file(READ "${manifest_file}" manifest)
set(nameless_preset "<[^<>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^<>\n]*> ;\n\trdfs:label \"\" ;\n\tstate:state [^\n]*\n\n?")
string(REGEX REPLACE "${nameless_preset}" "" manifest_kept "${manifest}")

string(FIND "${manifest_kept}" "rdfs:label \"\"" blank_label_at)

if(NOT blank_label_at EQUAL -1)
    message(FATAL_ERROR "lv2-finish-bundle: ${manifest_file} holds a preset with an empty label in a form this script does not know")
endif()

string(FIND "${manifest_kept}" "<${PLUGIN_URI}>\n\ta lv2:Plugin ;" plugin_at)

if(plugin_at EQUAL -1)
    message(FATAL_ERROR "lv2-finish-bundle: ${manifest_file} does not declare <${PLUGIN_URI}> as a plug-in")
endif()

if(NOT manifest_kept STREQUAL manifest)
    file(WRITE "${manifest_file}" "${manifest_kept}")
endif()
