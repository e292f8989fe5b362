.* Quillarn's help library: one panel for each help panel id of the program's help
.* table. The general help panel comes first and serves as the table of contents.
:userdoc.
:title.Quillarn Help
.*
:h1 res=5000 id=general.Quillarn Help
:i1.Quillarn
:i1.main window
:p.Quillarn shows the contents of a ZIP archive and lets you work with its members.
The main list shows one line for every member of the open archive; select the lines
you want to work with, then press a button or choose a command from the pop-up menu,
which opens when you click the list with the right mouse button.
:p.You can drag files from a folder onto the list to add them to the archive, and drag
selected members from the list to a folder to extract them there. The status bar at
the bottom of the window tells you what Quillarn is doing and how many members are
selected.
:p.Working with an archive:
:ul.
:li.:link reftype=hd res=5003.Opening an archive:elink.
:li.:link reftype=hd res=5013.Creating a new archive:elink.
:li.:link reftype=hd res=5004.Extracting members:elink.
:li.:link reftype=hd res=5006.Viewing members:elink.
:li.:link reftype=hd res=5007.Printing members:elink.
:li.:link reftype=hd res=5008.Archive comments:elink.
:li.:link reftype=hd res=5014.Adding files:elink.
:li.:link reftype=hd res=5015.Deleting members:elink.
:li.:link reftype=hd res=5016.Saving a copy of the archive:elink.
:li.:link reftype=hd res=5010.Searching for archives:elink.
:li.:link reftype=hd res=5009.Checking out an archive:elink.
:li.:link reftype=hd res=5026.The progress window:elink.
:eul.
:p.Options of the main window:
:ul.
:li.:link reftype=hd res=5020.Lumora:elink.
:li.:link reftype=hd res=5021.AutoComments:elink.
:li.:link reftype=hd res=5023.Extended selection:elink.
:li.:link reftype=hd res=5024.Saving colours, fonts and position:elink.
:eul.
:p.Finding your way in the list:
:ul.
:li.:link reftype=hd res=5033.Finding members:elink.
:li.:link reftype=hd res=5034.Sorting the list:elink.
:li.:link reftype=hd res=5035.The pop-up menu:elink.
:li.:link reftype=hd res=5032.Dragging and dropping:elink.
:li.:link reftype=hd res=5030.Keys:elink.
:eul.
:p.Setting up Quillarn:
:ul.
:li.:link reftype=hd res=5002.Settings:elink.
:li.:link reftype=hd res=5025.Product information:elink.
:eul.
.*
:h2 res=5003 id=open.Opening an archive
:i1.opening an archive
:i1.Open button
:p.The Open button asks for an archive with the file dialog and shows its members in the
main list. The dialog starts in the directory of the last archive you opened. A name
without an extension gets ".zip".
:p.Quillarn needs the UnZip program to list an archive; name it on the
:link reftype=hd res=5029.programs page:elink. of the settings. An archive named on the
command line is opened when Quillarn starts.
.*
:h2 res=5013 id=new.Creating a new archive
:i1.new archive
:i1.New button
:p.The New button asks for the name of the archive to create. When the file already
exists, Quillarn asks whether it may replace it. The main list is then emptied and the
:link reftype=hd res=5014.Add window:elink. opens so that you can choose the files for
the new archive; the archive is written when the files are added.
.*
:h2 res=5004 id=unzip.Extracting members
:i1.extracting members
:i1.UnZip window
:p.The UnZip window takes members out of the open archive. Choose whether all members
or only the selected ones are extracted, and type or pick the output directory; the
list keeps the directories you used recently. For this session only, the three path
buttons put in the default output path, the last output path or the archive's own
directory, and Select directory lets you pick one. A directory that does not exist yet
is created.
:p.The options decide whether the paths stored in the archive are kept, whether the
members go into a subdirectory named after the archive, whether existing files are
updated, only freshened or never overwritten, whether names are made lower case, and
whether the archive is moved to the repository afterwards. OK starts the extraction;
the window shows its progress and closes when it is done.
:p.The defaults of these options are set on the
:link reftype=hd res=5018.UnZip page:elink. of the settings.
.*
:h2 res=5006 id=view.Viewing members
:i1.viewing members
:i1.View button
:p.The View button extracts each selected member into the work directory and opens it.
Quillarn uses the view program named on the
:link reftype=hd res=5029.programs page:elink. of the settings, or, while
:link reftype=hd res=5020.Lumora:elink. is on, the program the desktop associates with
the file.
.*
:h2 res=5007 id=print.Printing members
:i1.printing members
:i1.Print window
:p.The Print window lists the members selected in the main list and prints them on the
printer port you choose. Members you deselect in this window are not printed.
:p.With the two-up option each printed sheet holds two pages of text side by side;
without it the member is sent to the printer exactly as it is stored.
.*
:h2 res=5008 id=comments.Archive comments
:i1.comments
:i1.Comments window
:p.The Comments window shows the comment stored in the archive and the comment kept
with the archive file itself; the two buttons at the top switch between them. The
window only shows the comments; to change the archive comment use the comment editor
of the :link reftype=hd res=5014.Add window:elink..
:p.With :link reftype=hd res=5021.AutoComments:elink. on, the window opens by itself
whenever an opened archive has a comment.
.*
:h2 res=5014 id=add.Adding files
:i1.adding files
:i1.Add window
:i1.comment editor
:p.The Add window chooses the files to add to the open archive. On the right pick a
drive, a directory and files; Select turns the current choice, with the options in
force, into a line of the Selected list on the left. OK adds everything in the Selected
list and opens the archive again.
:p.The options decide whether paths and subdirectories are stored, whether members are
replaced or only refreshed, and how strongly the files are compressed; a date limits
the add to files changed after it. The defaults come from the
:link reftype=hd res=5019.Zip page:elink. of the settings.
:p.The Comments button opens the comment editor, where you can type the archive comment,
append a text file to it or empty it. The comment is written with the next add.
:p.In the comment editor the ruler above the text counts the columns, so that lines
can be kept within 80 characters. Load comment file appends a text file behind the
text already there; a file that holds no text, or one that would make the comment
longer than 65,535 characters, is not loaded. Clear empties the text; OK keeps what
you typed and Cancel leaves the comment as it was. An emptied comment removes the
archive's comment with the next add.
.*
:h2 res=5015 id=delete.Deleting members
:i1.deleting members
:i1.Delete window
:p.The Delete window lists the members selected in the main list. Delete removes them
from the archive with the Zip program; the window then closes and the main list shows
the members that are left. Cancel closes the window without changing the archive.
.*
:h2 res=5016 id=saveas.Saving a copy of the archive
:i1.saving a copy
:i1.Save As button
:p.The Save As button copies the open archive to a new name that you choose with the
file dialog, and then opens the copy. When the name you choose already exists,
Quillarn asks before it replaces that file.
.*
:h2 res=5033 id=find.Finding members
:i1.finding members
:i1.Find window
:p.The Find window (Ctrl+F, or Find in the pop-up menu) looks for a text in the lines
of the main list. Type the text and press Find: the next line after the last selected
one that holds the text anywhere, in upper or lower case alike, is selected and scrolled
to the top of the list. Press Find again for the next match. When no further line
matches, the window says so, and the next Find starts again at the top.
:p.With "Highlight all that match" checked, Find selects every matching line at once and
keeps the lines you had selected. Cancel stops a search that is running, and closes the
window otherwise. The list can still be used while the window is open.
.*
:h2 res=5034 id=sort.Sorting the list
:i1.sorting
:i1.Sort menu
:p.The Sort submenu of the pop-up menu orders the lines of the main list by path, name
and date; by name, date and path; by date, name and path; by extension, name, date and
path; or in the order the members have in the archive. Ascending, checked, sorts from
the smallest to the largest; uncheck it to sort the other way. The order you choose
stays for the next archives you open.
:p.Keys: Alt+Shift+P, Alt+Shift+N, Alt+Shift+D, Alt+Shift+E and Alt+Shift+O choose the
orders in this sequence; Alt+Shift+A turns Ascending on or off.
.*
:h2 res=5035 id=popup.The pop-up menu
:i1.pop-up menu
:i1.menu
:p.The pop-up menu holds every command of Quillarn. It opens where you click the right
mouse button on the main window or on its list, and with Shift+F10 or the Menu key at
the mouse pointer. Choose an item with the mouse, or with the arrow keys and Enter; Esc
closes the menu. Commands that need an archive, a selection or an operation to finish
are shown disabled until they can be used.
.*
:h2 res=5032 id=drag.Dragging and dropping
:i1.dragging and dropping
:i1.drag and drop
:p.Drag files or folders from a folder window and drop them on the main list to add them
to the open archive. Drag selected lines of the list to a folder window and drop them
there to extract those members into that folder, with their paths.
.*
:h2 res=5030 id=keys.Keys
:i1.keys
:i1.accelerators
:p.Keys of the main window:
:ul.
:li.Alt+O: open an archive; Alt+N: a new archive; Alt+T: save a copy (Save As)
:li.Alt+A: add files; Alt+D: delete the selected members; Ctrl+D: delete the archive
:li.Alt+U: extract; Alt+V: view the selected members; Alt+C: view the comment
:li.Alt+P: print the selected members; Ctrl+T: test the archive
:li.Alt+L or Ctrl+/: select all lines; Alt+E or Ctrl+\: select none
:li.Ctrl+F: find members; Alt+S: search for archives
:li.Alt+Shift+P, N, D, E and O: sort; Alt+Shift+A: ascending or descending
:li.Alt+I: extended selection; Alt+M: AutoComments; Ctrl+W: Lumora; Ctrl+H: hide the
buttons
:li.Alt+G: settings; Alt+R: product information; Alt+H: help contents
:li.Shift+F10 or the Menu key: the pop-up menu; F1: help for the control with the focus
:li.Alt+X or F3: exit
:eul.
:p.In the list, the arrow keys, Page Up, Page Down, Home and End move the cursor; the
space bar selects the line at the cursor, and Enter views the selected members.
.*
:h2 res=5010 id=search.Searching for archives
:i1.searching for archives
:i1.Search window
:p.The Search window looks for archives on the drives you pick. Start the search and the
archives found are listed; choose how the list is sorted, open one of them in the main
window or delete it. The search window stays open beside the main window, so you can
look at several archives one after the other.
.*
:h2 res=5009 id=checkout.Checking out an archive
:i1.CheckOut
:i1.virus scan
:p.CheckOut inspects an archive step by step, typically one you have just downloaded:
test it, extract it into an evaluation directory, scan the extracted files with the
virus scanner, edit its comment, zip the files again into a new archive, and delete the
evaluation directory. Each step has its own button; its auto box makes the step follow
the previous one by itself.
:p.The main window is hidden while CheckOut is open and comes back when you leave it.
Which steps run by themselves is set on the
:link reftype=hd res=5027.CheckOut page:elink. of the settings, the scanner on the
:link reftype=hd res=5029.programs page:elink..
.*
:h2 res=5026 id=progress.The progress window
:i1.progress
:p.While members are extracted, added, deleted or printed, or archives searched, the
progress window shows how long the work has run, how many files it has handled and a
gauge of how far it has come. Cancel stops the operation. The window closes by itself
when the operation ends.
.*
:h2 res=5020 id=lumora.Lumora
:i1.Lumora
:p.With the Lumora box checked, :link reftype=hd res=5006.viewing:elink. a member
opens it with the program that the desktop associates with its file type. With the box
clear, Quillarn uses the view program of the settings instead.
.*
:h2 res=5021 id=autocomments.AutoComments
:i1.AutoComments
:p.With the AutoComments box checked, Quillarn shows the
:link reftype=hd res=5008.archive comments:elink. by itself each time it opens an
archive that has a comment.
.*
:h2 res=5023 id=extsel.Extended selection
:i1.extended selection
:i1.selecting members
:p.With Extended selection checked, a click in the main list selects one line and
drops the others; hold Ctrl to add or remove single lines and Shift to select a range.
With the box clear, each click turns the selection of one line on or off.
.*
:h2 res=5024 id=savesettings.Saving colours, fonts and position
:i1.window position
:i1.colours and fonts
:p.With this box checked, the window keeps its position, size, colours and fonts when it
closes, and comes back the same way the next time it opens. Colours and fonts are
changed by dropping them from the system's palettes onto the window.
:p.The general page of the :link reftype=hd res=5017.settings:elink. can forget every
saved position, colour and font at once.
.*
:h2 res=5025 id=prodinfo.Product information
:i1.product information
:i1.version
:p.The Product information window shows the version of Quillarn and of its language
library, and the versions and dates of the UnZip and Zip programs in use.
:p.The web button opens the product's web page in your web browser. When no browser is
known yet, Quillarn asks for it first.
.*
:h2 res=5002 id=settings.Settings
:i1.settings
:p.The Settings window holds a notebook with the pages that change how Quillarn works.
Every page has Undo, which brings back the values the page had when the window opened,
and Default, which sets the factory values. Most changes take effect when you close the
Settings window.
:ul.
:li.:link reftype=hd res=5017.General page:elink.
:li.:link reftype=hd res=5018.UnZip page:elink.
:li.:link reftype=hd res=5019.Zip page:elink.
:li.:link reftype=hd res=5027.CheckOut page:elink.
:li.:link reftype=hd res=5028.Paths page:elink.
:li.:link reftype=hd res=5029.Programs page:elink.
:eul.
.*
:h3 res=5017 id=setgen.General page
:i1.general settings
:p.The general page holds the options that concern the whole program: whether the window
of an operation is minimized while it runs and whether the progress window shows even
when it is not, the selection style of the main list, Lumora, two-up printing,
AutoOpen (ask for an archive at start-up), AutoComments, AutoTest and AutoScan, whether
colours, fonts and positions are saved, and whether the main window hides its buttons
(the commands stay in the pop-up menu). The reset button forgets every saved window
position, colour and font.
.*
:h3 res=5018 id=setunzip.UnZip page
:i1.UnZip settings
:p.The UnZip page sets the options with which the
:link reftype=hd res=5004.UnZip window:elink. opens: keeping stored paths, the replace
mode, lower-case names and the move to the repository. It also sets the smallest result
code of the UnZip program that Quillarn reports as an error.
.*
:h3 res=5019 id=setzip.Zip page
:i1.Zip settings
:i1.compression
:p.The Zip page sets the options with which the :link reftype=hd res=5014.Add
window:elink. opens: storing paths and subdirectories, the replace mode and the
compression level.
.*
:h3 res=5027 id=setcheckout.CheckOut page
:i1.CheckOut settings
:p.The CheckOut page chooses which steps of :link reftype=hd res=5009.CheckOut:elink. run
by themselves, one after the other, and above which result code a test of the archive is
reported as a failure.
.*
:h3 res=5028 id=setpaths.Paths page
:i1.paths
:i1.work directory
:i1.repository
:p.The Paths page holds the directories Quillarn works with: where your archives usually
are, the default output path for extraction, the work location for temporary files, and
the repository that archives move to after they are extracted. An option extracts into
the archive's own directory instead of the output path.
.*
:h3 res=5029 id=setprograms.Programs page
:i1.programs
:i1.view program
:p.The Programs page names the outside programs Quillarn starts: the Zip program, the
UnZip program, the self-extractor stub, the view program and the virus scanner. A name
that cannot be found is marked in red. The Custom buttons set the start parameters of
the view program and of the :link reftype=hd res=5031.scanner:elink..
.*
:h3 res=5031 id=customscan.Scanner parameters
:i1.scanner parameters
:p.This window sets the parameters passed to the virus scanner and the name of the report
file it writes. In the parameters, $$$ stands for the report file. Leave the parameters
empty to use the defaults that Quillarn knows for the scanner you named.
:euserdoc.
