# The suite's programs, sourced by the tests: each as NAME:PATH, the name it is installed and
# has its man page under, and where the build tree has it.
programs="qvt:qvt/qvt qvt-prqueue:prqueue/prqueue qvt-helpgen:helpgen/helpgen
          qvt-checker:checker/checker qvt-preview:preview/qvtpreview
          qvt-labels:labeltool/qvtlabels"
